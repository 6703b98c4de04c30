"""What the program's menu widgets showed, read from the file that
VORN_MENU_DUMP names: one JSON line per menu bar, opened menu, pop-up,
context menu, About dialog or permission question."""

import json
import os
import time


def dump_lines(path):
    if not os.path.exists(path):
        return []
    with open(path) as handle:
        return [json.loads(line) for line in handle if line.strip()]


def wait_for_dump(path, event, predicate=lambda line: True, count=1, timeout=20):
    """The `count`-th line of `event` that `predicate` accepts, once there is one."""
    deadline = time.monotonic() + timeout
    while True:
        found = [line for line in dump_lines(path) if line["event"] == event and predicate(line)]
        if len(found) >= count:
            return found[count - 1]
        if time.monotonic() > deadline:
            raise AssertionError(f"no {event} #{count} in the menu dump; dump: {dump_lines(path)}")
        time.sleep(0.1)
