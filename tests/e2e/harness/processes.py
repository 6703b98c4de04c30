"""Ending helper processes; the processes below a program or a test: the
engine's web processes (the engine starts them inside a sandbox launcher, so
they are grandchildren) and whatever a test leaves running."""

import os
import signal
import subprocess
import sys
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


# Everything a test or benchmark starts, however deep, must end with it. As a
# child subreaper this process inherits the orphans below it (a bus's
# activated services, a daemon that forks away), so they stay findable as
# descendants instead of moving to init.
PR_SET_CHILD_SUBREAPER = 36


def adopt_orphans():
    import ctypes
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "cannot become a child subreaper")


def _stat(pid):
    """(state, process group) of `pid`, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as handle:
            fields = handle.read().rsplit(")", 1)[1].split()
        return fields[0], int(fields[2])
    except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
        return None


def _running(pid):
    stat = _stat(pid)
    return stat is not None and stat[0] != "Z"


def group_running(pgid):
    """Whether a process of group `pgid` still runs (zombies do not count)."""
    for name in os.listdir("/proc"):
        if name.isdigit():
            stat = _stat(int(name))
            if stat and stat[1] == pgid and stat[0] != "Z":
                return True
    return False


def reap_orphans():
    """Reaps the ended orphans this process inherited. Only call it when no
    child of this process is still to be waited for by its owner: it would
    take that child's status."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def living_descendants(root=None):
    """(pid, command line) of every process below `root` (this process by
    default) that has not ended."""
    root = os.getpid() if root is None else root
    return [(pid, args) for pid, args in descendants(root) if _running(pid)]


def end_leftovers(grace=5.0, keep=()):
    """Waits up to `grace` seconds for the processes below this one (but the
    pids in `keep`) to end, then kills the rest and reaps them; returns
    [(pid, command line)] of those it killed. For the end of a test or a
    round, once its own processes were stopped and waited for."""
    def leftovers():
        return [(pid, args) for pid, args in living_descendants() if pid not in keep]

    deadline = time.monotonic() + grace
    alive = leftovers()
    while alive and time.monotonic() < deadline:
        time.sleep(0.1)
        alive = leftovers()
    for pid, _ in alive:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 5
    while leftovers() and time.monotonic() < deadline:
        time.sleep(0.05)
    reap_orphans()
    return alive


def end_round_leftovers(what, keep=()):
    """For benchmarks: ends what a round left running and says so on stderr."""
    for pid, args in end_leftovers(keep=keep):
        print(f"{what}: ended process {pid} left running: {args}", file=sys.stderr, flush=True)
