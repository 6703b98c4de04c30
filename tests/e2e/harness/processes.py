"""Ending helper processes, and the engine's web processes below a program
(the engine starts them inside a sandbox launcher, so they are grandchildren)."""

import os
import signal
import subprocess
import time


def stop(process, timeout=5):
    """Ends a Popen that may still run: TERM, then KILL after `timeout`."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def descendants(root):
    table = subprocess.run(["ps", "-e", "-o", "pid=,ppid=,args="], capture_output=True,
                           text=True).stdout.splitlines()
    rows = [line.split(None, 2) for line in table]
    rows = [(int(r[0]), int(r[1]), r[2] if len(r) > 2 else "") for r in rows]
    found, frontier = [], {root}
    while frontier:
        below = [(pid, args) for pid, ppid, args in rows if ppid in frontier]
        found += below
        frontier = {pid for pid, _ in below}
    return found


def web_processes(root):
    return [pid for pid, args in descendants(root) if "WebKitWebProcess" in args]


def kill_web_processes(root, timeout=20):
    """Kills every web process below `root` and returns their pids."""
    deadline = time.monotonic() + timeout
    pids = web_processes(root)
    while not pids and time.monotonic() < deadline:
        time.sleep(0.1)
        pids = web_processes(root)
    if not pids:
        raise AssertionError("no web process below the program")
    for pid in pids:
        os.kill(pid, signal.SIGKILL)
    return pids
