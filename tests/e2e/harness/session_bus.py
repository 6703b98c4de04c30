"""A private session bus for the programs of one test, as `dbus-run-session`
gives a login session. Programs see none unless a test passes its address."""

import os
import signal
import subprocess
import time

from harness.processes import group_running


class SessionBus:
    """`env` is the environment of the bus and so of the services it starts
    (the accessibility bus takes its runtime folder and display from it).
    The bus leads a process group of its own, so ending it ends them too."""

    def __init__(self, env=None):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             f"--print-address={write_end}"],
            pass_fds=(write_end,), env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            self.address = pipe.readline().decode().strip()
        if not self.address:
            self.close()
            raise RuntimeError("dbus-daemon gave no address")

    @property
    def env(self):
        """What a program needs to join this bus."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def set_activation_environment(self, variables):
        """The environment of services the bus starts on demand (the settings
        service, say), so they use the test's folders, not the real ones."""
        pairs = ", ".join(f"'{k}': '{v}'" for k, v in variables.items())
        subprocess.run(
            ["gdbus", "call", "--address", self.address, "--dest", "org.freedesktop.DBus",
             "--object-path", "/org/freedesktop/DBus",
             "--method", "org.freedesktop.DBus.UpdateActivationEnvironment", "{" + pairs + "}"],
            check=True, capture_output=True, env={**os.environ, **self.env})

    def name_owner(self, name):
        """The unique name owning `name`, or None."""
        result = subprocess.run(
            ["gdbus", "call", "--address", self.address, "--dest", "org.freedesktop.DBus",
             "--object-path", "/org/freedesktop/DBus",
             "--method", "org.freedesktop.DBus.GetNameOwner", name],
            capture_output=True, text=True, env={**os.environ, **self.env})
        if result.returncode != 0:
            return None
        return result.stdout.strip().strip("(),'")

    def _signal_group(self, sig):
        try:
            os.killpg(self.process.pid, sig)
            return True
        except ProcessLookupError:
            return False

    def close(self, sig=signal.SIGTERM):
        """Ends the bus and every service it started (TERM, then KILL).
        `sig=signal.SIGKILL` ends them as a crash would, with no clean-up."""
        if not self._signal_group(sig):
            return
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            if self.process.poll() is not None and not group_running(self.process.pid):
                return
            time.sleep(0.05)
        self._signal_group(signal.SIGKILL)
        self.process.wait()
