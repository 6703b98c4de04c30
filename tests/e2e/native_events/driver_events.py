"""The shell driver's event lines ("event: " and a JSON object) as a list."""

import json
import time

PREFIX = "event: "


def events(program, since=0, type=None):
    """Events the driver has written, from index `since` on, of one type if given."""
    found = [json.loads(line[len(PREFIX):])
             for line in program.stderr_text().splitlines() if line.startswith(PREFIX)]
    return [e for e in found[since:] if type is None or e["type"] == type]


def count(program):
    return len(events(program))


def wait_for(program, predicate, what, since=0, timeout=20):
    """The first event from `since` on that satisfies `predicate`."""
    deadline = time.monotonic() + timeout
    while True:
        for event in events(program, since):
            if predicate(event):
                return event
        if time.monotonic() > deadline or not program.running():
            raise AssertionError(f"no {what} event; events: {events(program, since)!r}")
        time.sleep(0.05)


def settle(program, quiet=0.7, timeout=15):
    """Waits until no new event came for `quiet` seconds; returns the count."""
    deadline = time.monotonic() + timeout
    seen = count(program)
    last_change = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = count(program)
        if now != seen:
            seen, last_change = now, time.monotonic()
        elif time.monotonic() - last_change >= quiet:
            break
    return seen
