"""Dragging files from another program (a small GTK drag source) into a
window, with the pointer moved by xdotool as a hand would."""

import os
import subprocess
import time

from harness import xwindows


def xdotool(t, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True,
                   env=dict(os.environ, DISPLAY=t.display))


def start_source(t, *uris):
    env = dict(os.environ, DISPLAY=t.display)
    stderr = open(os.path.join(t.output, "drag-source.stderr"), "wb")
    process = subprocess.Popen([os.environ["VORN_DRAG_SOURCE"], "drag source"] + list(uris),
                               env=env, stderr=stderr, stdout=subprocess.DEVNULL)
    t._closers.append(lambda: (process.kill(), process.wait(), stderr.close()))
    return xwindows.wait_for_window(t.display, "drag source", process.pid)


def glide(t, start, end, steps=12):
    """Moves the pointer from `start` to `end` (screen points) in small steps,
    as a hand would, so both programs see motion."""
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        xdotool(t, "mousemove", x, y)
        time.sleep(0.05)


def begin_drag(t, source, shell):
    """Presses in the source and drags into the shell window; returns the
    pointer's last place inside the shell window (client coordinates)."""
    src = xwindows.geometry(t.display, source)
    dst = xwindows.geometry(t.display, shell)
    start = (src["x"] + 100, src["y"] + 100)
    xdotool(t, "mousemove", *start)
    time.sleep(0.2)
    xdotool(t, "mousedown", 1)
    glide(t, start, (start[0] + 40, start[1] + 40), 8)
    inside = (dst["x"] + 300, dst["y"] + 250)
    glide(t, (start[0] + 40, start[1] + 40), inside)
    time.sleep(0.3)
    glide(t, inside, (inside[0] + 20, inside[1] + 10), 4)
    time.sleep(0.5)
    return {"x": 320, "y": 260}
