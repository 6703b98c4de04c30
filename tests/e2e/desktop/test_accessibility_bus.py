"""A stale accessibility bus, as a benchmark met it: a first run on the test
display with its own session bus, whose accessibility bus starts and names
itself on the root window (AT_SPI_BUS); that run ends and its runtime folder,
where the accessibility bus's socket lived, is removed; a second run on the
same display. The engine's sandbox cannot start on a bus whose socket is
gone, so the program must leave accessibility out, say why in one line on
stderr, and run. A bus that answers keeps accessibility on."""

import os
import shutil
import signal
import time

from harness import ProgramEnvironment, check, check_equal, run_tests, xwindows

PAGE = "<!doctype html><title>accessibility bus</title><script>report({loaded: true})</script>"
LEFT_OUT = "accessibility is off"


def accessibility_bus_socket(t, other_than=None):
    """The socket path AT_SPI_BUS names on the display, once it is there (and
    names another socket than `other_than`)."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        for value in xwindows.root_text_property(t.display, "AT_SPI_BUS"):
            if "unix:path=" in value:
                socket = value.split("unix:path=", 1)[1].split(",", 1)[0]
                if socket != other_than:
                    return socket
        time.sleep(0.1)
    raise AssertionError("no new accessibility bus named itself on the display")


def first_run(t):
    """Runs the program on a session bus of its own until its accessibility
    bus is up, ends it and removes its runtime folder. Returns the bus (still
    running) and the socket path the display keeps naming."""
    environment = ProgramEnvironment()
    bus = t.session_bus(environment)
    program = t.start_program(t.server.url("/"), bus.env, environment)
    t.server.wait_for_report(60)
    socket = accessibility_bus_socket(t)
    check(socket.startswith(environment.vars["XDG_RUNTIME_DIR"]),
          f"the accessibility bus lives in the first run's runtime folder: {socket}")
    program.stop()
    shutil.rmtree(environment.vars["XDG_RUNTIME_DIR"])
    environment.cleanup()
    return bus, socket


def second_run(t, extra_env):
    """A second run on the same display: it must load its page and keep
    running. Returns its stderr."""
    program = t.start_program(t.server.url("/"), extra_env)
    check_equal(t.server.wait_for_report(60), {"loaded": True}, "the second run's page")
    time.sleep(1)
    check(program.running(), f"the second run still runs:\n{program.stderr_text()}")
    return program.stderr_text()


def check_left_out_once(stderr, named_by):
    lines = [line for line in stderr.splitlines() if LEFT_OUT in line]
    check_equal(len(lines), 1, f"lines saying accessibility is off in:\n{stderr}")
    check(named_by in lines[0] and "cannot be reached" in lines[0],
          f"the line says which bus and why: {lines[0]}")


def test_a_session_bus_that_outlived_its_run_names_a_missing_bus(t):
    # What the benchmark met: the first run's session bus, and its
    # accessibility bus launcher, still answer the second run.
    t.server.add_page("/", PAGE)
    bus, _ = first_run(t)
    check_left_out_once(second_run(t, bus.env), "the session bus")


def test_the_display_names_a_missing_bus_and_there_is_no_session_bus(t):
    # The first session ended as a crash ends it, leaving AT_SPI_BUS behind.
    t.server.add_page("/", PAGE)
    bus, socket = first_run(t)
    bus.close(signal.SIGKILL)
    check(xwindows.root_text_property(t.display, "AT_SPI_BUS"),
          "the ended session's AT_SPI_BUS stays on the display")
    check_left_out_once(second_run(t, {}), "the display's AT_SPI_BUS property")


def test_a_new_session_bus_keeps_accessibility_on(t):
    t.server.add_page("/", PAGE)
    bus, stale = first_run(t)
    bus.close(signal.SIGKILL)
    fresh = t.session_bus()
    stderr = second_run(t, fresh.env)
    check(LEFT_OUT not in stderr, f"accessibility stays on with a bus that answers:\n{stderr}")
    socket = accessibility_bus_socket(t, other_than=stale)
    check(os.path.exists(socket),
          f"the new session's accessibility bus runs and names itself: {socket}")


if __name__ == "__main__":
    run_tests([test_a_session_bus_that_outlived_its_run_names_a_missing_bus,
               test_the_display_names_a_missing_bus_and_there_is_no_session_bus,
               test_a_new_session_bus_keeps_accessibility_on])
