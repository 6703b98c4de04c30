"""X window helpers for tests (xdotool, xwininfo, xprop, ImageMagick)."""

import ctypes
import os
import re
import subprocess
import time


def _run(display, argv, check=True):
    env = dict(os.environ, DISPLAY=display)
    result = subprocess.run(argv, env=env, capture_output=True, text=True)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} failed: {result.stderr.strip()}")
    return result.stdout


def search(display, name=None, pid=None, visible=True):
    """Ids of windows whose title is exactly `name` (and that belong to `pid`)."""
    # Conditions are or-ed unless --all is given.
    argv = ["xdotool", "search", "--all"]
    if visible:
        argv.append("--onlyvisible")
    if pid is not None:
        argv += ["--pid", str(pid)]
    if name is not None:
        argv += ["--name", "^" + re.escape(name) + "$"]
    else:
        argv += ["--name", ""]
    out = _run(display, argv, check=False)
    return [int(line) for line in out.split()]


def wait_for_window(display, name=None, pid=None, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = search(display, name, pid)
        if found:
            return found[0]
        time.sleep(0.1)
    raise TimeoutError(f"no visible window named {name!r} within {timeout} s")


def wait_for_no_window(display, name=None, pid=None, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not search(display, name, pid):
            return
        time.sleep(0.1)
    raise TimeoutError(f"window named {name!r} still visible after {timeout} s")


def title(display, wid):
    return _run(display, ["xdotool", "getwindowname", str(wid)]).rstrip("\n")


def geometry(display, wid):
    """The window's client area: absolute x, y and width, height in pixels."""
    out = _run(display, ["xwininfo", "-id", str(wid)])
    fields = {
        "x": r"Absolute upper-left X:\s+(-?\d+)",
        "y": r"Absolute upper-left Y:\s+(-?\d+)",
        "width": r"Width:\s+(\d+)",
        "height": r"Height:\s+(\d+)",
    }
    return {key: int(re.search(pattern, out).group(1)) for key, pattern in fields.items()}


def frame_extents(display, wid):
    """(left, right, top, bottom) of the window manager's frame, or zeros."""
    out = _run(display, ["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False)
    numbers = re.findall(r"\d+", out.split("=", 1)[1]) if "=" in out else []
    return tuple(int(n) for n in numbers) if len(numbers) == 4 else (0, 0, 0, 0)


def screen_size(display):
    out = _run(display, ["xdotool", "getdisplaygeometry"])
    width, height = out.split()
    return int(width), int(height)


def activate(display, wid):
    _run(display, ["xdotool", "windowactivate", "--sync", str(wid)], check=False)


def minimize(display, wid):
    _run(display, ["xdotool", "windowminimize", "--sync", str(wid)])


def key(display, wid, *keys):
    """Focuses the window and types the key combinations (xdotool names)."""
    activate(display, wid)
    _run(display, ["xdotool", "key", "--clearmodifiers"] + list(keys))


def wait_for_new_window(display, before, timeout=5):
    """Waits until a window not in `before` (ids from search()) is shown; a
    menu or popup counts, as it is a window of its own on X."""
    deadline = time.monotonic() + timeout
    while not set(search(display)) - before:
        if time.monotonic() > deadline:
            raise TimeoutError(f"no new window shown within {timeout} s")
        time.sleep(0.05)


def key_in_menu(display, wid, opener, *keys):
    """Presses `opener` (F10, say) and the other keys once the menu it opens is
    shown: keys that arrive before the menu takes the keyboard go to the page."""
    before = set(search(display))
    key(display, wid, opener)
    wait_for_new_window(display, before)
    _run(display, ["xdotool", "key", "--clearmodifiers"] + list(keys))


def type_text(display, wid, text):
    activate(display, wid)
    _run(display, ["xdotool", "type", "--delay", "20", text])


def active_window(display):
    """The id of the window the window manager has focused, or None."""
    out = _run(display, ["xdotool", "getactivewindow"], check=False).strip()
    return int(out) if out.isdigit() else None


def wait_for_active(display, wid, timeout=5):
    """Waits until `wid` is the focused window; True if it became so."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if active_window(display) == wid:
            return True
        time.sleep(0.05)
    return active_window(display) == wid


def text_property(display, wid, name):
    """The strings of a text property (WM_CLASS, _GTK_APPLICATION_ID, ...)."""
    out = _run(display, ["xprop", "-id", str(wid), "-notype", name], check=False)
    return re.findall(r'"([^"]*)"', out)


def root_text_property(display, name):
    """The strings of a text property of the root window ([] when unset)."""
    out = _run(display, ["xprop", "-root", "-notype", name], check=False)
    return re.findall(r'"([^"]*)"', out)


def pointer(display):
    """The pointer's position on the screen as (x, y)."""
    out = _run(display, ["xdotool", "getmouselocation", "--shell"])
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"])


def move_pointer(display, wid, x, y, timeout=5):
    """Moves the pointer to (x, y) of the window's client area and waits until
    it is there. (xdotool's own --sync waits forever when the pointer does not
    need to move.)"""
    box = geometry(display, wid)
    target = (box["x"] + x, box["y"] + y)
    _run(display, ["xdotool", "mousemove", str(target[0]), str(target[1])])
    deadline = time.monotonic() + timeout
    while pointer(display) != target and time.monotonic() < deadline:
        time.sleep(0.02)


def click(display, wid, x, y, button=1, repeat=1):
    """Clicks at (x, y) relative to the window's client area."""
    move_pointer(display, wid, x, y)
    _run(display, ["xdotool", "click", "--repeat", str(repeat), str(button)])


def close_window(display, wid):
    """Asks the window to close exactly as a title-bar close button does: a
    WM_DELETE_WINDOW client message."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = wid
        event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        xlib.XSendEvent(connection, wid, 0, 0, ctypes.byref(event))
        xlib.XFlush(connection)
    finally:
        xlib.XCloseDisplay(connection)


def screenshot(display, path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    _run(display, ["import", "-window", "root", path], check=False)
