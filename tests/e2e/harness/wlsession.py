"""A private headless Weston compositor, the Wayland counterpart of XSession.

Headless Weston has no seat: no keyboard or pointer reaches its clients, and
xdotool, xprop and xwininfo speak X only. Tests ask `t.x_only(...)` before a
check that needs them; under Weston it prints a skip line and answers False.
"""

import os
import shutil
import socket
import subprocess
import tempfile
import time

from harness.processes import stop

# No panel, so that maximised windows cover the output; no animations, so
# that a window is placed at once.
WESTON_INI = """[core]
idle-time=0
[shell]
panel-position=none
startup-animation=none
close-animation=none
focus-animation=none
animation=none
"""


class WaylandSession:
    """Starts `weston --backend=headless-backend.so` on a socket of its own.

    Use as a context manager; `env(runtime_dir)` gives what a client needs
    to connect while it keeps its own runtime folder.
    """

    kind = "wayland"
    display = None  # no X display: X-only helpers must not be reached

    def __init__(self, width=1920, height=1080, scale=1, log_dir=None):
        self.width = width
        self.height = height
        self.scale = scale
        self.log_dir = log_dir
        self.socket = None
        self._runtime = None
        self._weston = None
        self._log = None

    def __enter__(self):
        if not shutil.which("weston"):
            raise RuntimeError("weston is not installed (scripts/install-deps installs it)")
        self._runtime = tempfile.mkdtemp(prefix="vorn-e2e-weston-")
        os.chmod(self._runtime, 0o700)
        config = os.path.join(self._runtime, "weston.ini")
        with open(config, "w") as handle:
            handle.write(WESTON_INI)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
        env["XDG_RUNTIME_DIR"] = self._runtime
        if self.log_dir:
            os.makedirs(self.log_dir, exist_ok=True)
            self._log = open(os.path.join(self.log_dir, "weston.log"), "wb")
        self._weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--socket=wayland-0",
             f"--width={self.width}", f"--height={self.height}", f"--scale={self.scale}",
             f"--config={config}"],
            env=env, stdin=subprocess.DEVNULL, stdout=self._log or subprocess.DEVNULL,
            stderr=subprocess.STDOUT)
        self.socket = os.path.join(self._runtime, "wayland-0")
        self._wait_for_socket()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def env(self, runtime_dir):
        """What a client whose XDG_RUNTIME_DIR is `runtime_dir` needs. The
        engine's sandbox lets its web processes reach only a socket named
        inside that folder, so the compositor's socket is linked there."""
        link = os.path.join(runtime_dir, "wayland-vorn")
        if not os.path.lexists(link):
            os.symlink(self.socket, link)
        return {"WAYLAND_DISPLAY": "wayland-vorn", "GDK_BACKEND": "wayland"}

    def _wait_for_socket(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self._weston.poll() is not None:
                break
            probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                probe.connect(self.socket)
                return
            except OSError:
                time.sleep(0.05)
            finally:
                probe.close()
        self.close()
        raise RuntimeError("weston did not come up (see weston.log in the test's output)")

    def close(self):
        stop(self._weston)
        self._weston = None
        if self._log:
            self._log.close()
            self._log = None
        if self._runtime:
            shutil.rmtree(self._runtime, ignore_errors=True)
            self._runtime = None
