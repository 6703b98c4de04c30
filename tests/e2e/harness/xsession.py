"""A private X server (Xvfb) with a window manager (openbox)."""

import os
import shutil
import subprocess
import time

from harness.processes import stop


class XSession:
    """Starts Xvfb on a free display number and openbox on it.

    Use as a context manager; `display` is the value for DISPLAY (":N").
    """

    kind = "x11"

    def __init__(self, width=1920, height=1080, window_manager=True, log_dir=None):
        self.width = width
        self.height = height
        self.window_manager = window_manager
        self.log_dir = log_dir
        self.display = None
        self._xvfb = None
        self._wm = None
        self._logs = []

    def __enter__(self):
        for tool in ("Xvfb", "openbox", "xdotool", "xprop"):
            if not shutil.which(tool):
                raise RuntimeError(f"{tool} is not installed (scripts/install-deps installs it)")
        self._start_xvfb()
        if self.window_manager:
            self._start_window_manager()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def env(self, runtime_dir=None):
        return {"DISPLAY": self.display}

    def forget_session(self):
        """Removes what a desktop session's services leave on the root window
        (the accessibility bus's address), for a display that outlives a run."""
        subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"],
                       env=dict(os.environ, **self.env()), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def pids(self):
        """The X server's and the window manager's, which live as long as it."""
        return tuple(p.pid for p in (self._xvfb, self._wm) if p)

    def _log(self, name):
        if not self.log_dir:
            return subprocess.DEVNULL
        os.makedirs(self.log_dir, exist_ok=True)
        handle = open(os.path.join(self.log_dir, name), "wb")
        self._logs.append(handle)
        return handle

    def _start_xvfb(self):
        # -displayfd lets the server pick a free display and tell us which.
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self._log("xvfb.log"))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.close()
            raise RuntimeError("Xvfb did not report a display number")
        self.display = ":" + number.decode().strip()

    def _start_window_manager(self):
        env = dict(os.environ, DISPLAY=self.display)
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=self._log("openbox.log"))
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                   capture_output=True, text=True)
            if "window id" in probe.stdout:
                return
            time.sleep(0.05)
        raise RuntimeError("openbox did not come up")

    def close(self):
        for process in (self._wm, self._xvfb):
            stop(process)
        self._wm = self._xvfb = None
        for handle in self._logs:
            handle.close()
        self._logs = []
