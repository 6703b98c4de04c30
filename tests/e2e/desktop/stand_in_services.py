"""The test stand-ins for the desktop's notification service and file manager,
run on a test's private session bus (t.session_bus())."""

import contextlib
import json
import os
import subprocess
import time


@contextlib.contextmanager
def desktop_services(address, log, activate=False):
    """Runs the stand-in services on the bus at `address`; each call they get
    is a JSON line in `log`. With `activate`, every notification is clicked."""
    argv = [services_program(), "--log", log] + (["--activate"] if activate else [])
    process = subprocess.Popen(argv, env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address),
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    try:
        line = process.stdout.readline()
        if not line.startswith(b"{") or not json.loads(line).get("ready"):
            raise RuntimeError("the desktop services did not start")
        yield
    finally:
        process.stdin.close()  # ends the services
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def services_program():
    """The stand-in services program, as ctest names it."""
    program = os.environ.get("VORN_DESKTOP_SERVICES")
    if not program:
        raise AssertionError("VORN_DESKTOP_SERVICES names no helper (run through ctest)")
    return program


def recorded_calls(log):
    if not os.path.exists(log):
        return []
    with open(log) as handle:
        return [json.loads(line) for line in handle if line.strip()]


def wait_for_call(log, name, count=1, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = [call for call in recorded_calls(log) if call["call"] == name]
        if len(found) >= count:
            return found[count - 1]
        time.sleep(0.1)
    raise AssertionError(f"no {name} call #{count}; calls: {recorded_calls(log)}")
