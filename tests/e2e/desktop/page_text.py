"""What a window's page shows, read as a user would copy it: Select All and
Copy in the window, then the clipboard's text."""

import os
import subprocess
import sys

from harness import xwindows

_READ_CLIPBOARD = "import tkinter; r = tkinter.Tk(); r.withdraw(); print(r.clipboard_get(), end='')"


def shown_text(display, wid):
    xwindows.activate(display, wid)
    xwindows.key(display, wid, "ctrl+a")
    xwindows.key(display, wid, "ctrl+c")
    out = subprocess.run([sys.executable, "-c", _READ_CLIPBOARD], capture_output=True, text=True,
                         timeout=20, env=dict(os.environ, DISPLAY=display))
    return out.stdout
