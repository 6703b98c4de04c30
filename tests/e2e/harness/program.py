"""Runs a program under test with an isolated home and captured stderr."""

import os
import signal
import subprocess
import tempfile
import time


class ProgramEnvironment:
    """A private HOME and XDG folders, so runs share no website data unless a
    test reuses one environment on purpose (for example to check persistence)."""

    def __init__(self, root=None):
        self._temp = None
        if root is None:
            self._temp = tempfile.TemporaryDirectory(prefix="vorn-e2e-home-")
            root = self._temp.name
        self.root = root
        self.home = os.path.join(root, "home")
        self.vars = {
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": os.path.join(root, "runtime"),
        }
        for path in self.vars.values():
            os.makedirs(path, exist_ok=True)
        os.chmod(self.vars["XDG_RUNTIME_DIR"], 0o700)

    def cleanup(self):
        # A web process that outlives its program by a moment may still be
        # writing its caches here.
        if self._temp:
            for _ in range(20):
                try:
                    self._temp.cleanup()
                    break
                except OSError:
                    time.sleep(0.25)
            self._temp = None


class Program:
    """One running process. stderr goes to `stderr_path` and can be read at
    any time; `returncode` is negative (-signal) when a signal ended it."""

    def __init__(self, argv, env, stderr_path, stdout_path=None):
        self.argv = list(argv)
        self.stderr_path = stderr_path
        os.makedirs(os.path.dirname(stderr_path), exist_ok=True)
        self._stderr = open(stderr_path, "wb")
        self._stdout = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
        self.process = subprocess.Popen(self.argv, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._stdout, stderr=self._stderr)
        self.pid = self.process.pid

    @staticmethod
    def build_env(session, environment, extra=None, drop=()):
        """`session` is the display session (XSession or WaylandSession)."""
        # The desktop's own bus and display stay out: a program on them would
        # meet the programs of other tests. Tests that need a bus bring their own.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("VORN_")
               and k not in ("DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND",
                             "DBUS_SESSION_BUS_ADDRESS") + tuple(drop)}
        env.update(environment.vars)
        env.update(session.env(environment.vars["XDG_RUNTIME_DIR"]))
        env["NO_AT_BRIDGE"] = "1"  # no accessibility bus in the test session
        for key, value in (extra or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        return env

    def wait(self, timeout):
        """Waits for the end and returns the return code; raises TimeoutError."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"{os.path.basename(self.argv[0])} still running after {timeout} s")

    @property
    def returncode(self):
        return self.process.poll()

    @property
    def exit_signal(self):
        code = self.process.poll()
        return -code if code is not None and code < 0 else None

    def running(self):
        return self.process.poll() is None

    def stderr_text(self):
        if not self._stderr.closed:
            self._stderr.flush()
        with open(self.stderr_path, "rb") as handle:
            return handle.read().decode("utf-8", "replace")

    def wait_for_stderr(self, text, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.stderr_text():
                return
            if not self.running():
                break
            time.sleep(0.05)
        if text in self.stderr_text():
            return
        raise TimeoutError(f"stderr never showed {text!r}; it has:\n{self.stderr_text()}")

    def stop(self, timeout=5):
        """Ends the process if it still runs (TERM, then KILL)."""
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._stderr.close()
        if self._stdout is not subprocess.DEVNULL:
            self._stdout.close()
