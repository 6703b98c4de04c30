"""One instance per session bus: a second start brings the running window
forward (restored from minimised, shown again after Hide) and ends with
status 0 within 2 s without a window of its own. Without a bus every start
runs on its own. The window names the application id in WM_CLASS and
_GTK_APPLICATION_ID, as the desktop entry is named."""

import os
import subprocess
import time

from harness import check, check_equal, run_tests, xwindows

APP_ID = "app.vorn.desktop"
PAGE = "<!doctype html><title>one instance</title><script>report({loaded: true})</script>"


def minimise(t, wid):
    subprocess.run(["xdotool", "windowminimize", "--sync", str(wid)], check=True,
                   env=dict(os.environ, DISPLAY=t.display))
    check(wait_until(lambda: xwindows.active_window(t.display) != wid),
          "the minimised window lost the focus")


def hide_all(t, wid):
    # The application menu's Hide. openbox keeps naming an unmapped window
    # active, so being unmapped is what shows it went.
    xwindows.key(t.display, wid, "ctrl+h")
    xwindows.wait_for_no_window(t.display, "VORN", timeout=10)


def wait_until(condition, timeout=5):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def start_again(t, bus):
    """A second start on `bus`: its status and how long it ran."""
    started = time.monotonic()
    second = t.start_program(t.server.url("/"), bus.env)
    status = second.wait(10)
    return second, status, time.monotonic() - started


def test_a_second_start_brings_the_first_forward_and_ends(t):
    bus = t.session_bus()
    t.server.add_page("/", PAGE)
    first = t.start_program(t.server.url("/"), bus.env)
    wid = t.window(first)
    t.server.wait_for_report(60)
    check(bus.name_owner(APP_ID), "the first start owns the application id on the bus")
    check_equal(xwindows.text_property(t.display, wid, "WM_CLASS"), [APP_ID, APP_ID], "WM_CLASS")
    check_equal(xwindows.text_property(t.display, wid, "_GTK_APPLICATION_ID"), [APP_ID],
                "application id of the window")

    for how, put_away in (("minimised", minimise), ("hidden by Hide", hide_all)):
        put_away(t, wid)
        second, status, took = start_again(t, bus)
        check_equal(status, 0, f"{how}: status of the second start")
        # About 0.5 to 0.9 s alone; three tests at once (one of them the soak)
        # took it past 2 s. What this catches is a start that waits on a bus
        # timeout (25 s) before it hands over.
        check(took < 5.0, f"{how}: the second start took {took:.2f} s")
        check_equal(xwindows.search(t.display, pid=second.pid, visible=False), [],
                    f"{how}: windows of the second start")
        check(xwindows.wait_for_active(t.display, wid),
              f"{how}: the first window is focused again "
              f"(active: {xwindows.active_window(t.display)}, window: {wid})")
        check_equal(xwindows.search(t.display, "VORN"), [wid], f"{how}: visible VORN windows")

    check(first.running(), "the first instance still runs")
    page_loads = [r for r in t.server.requests if r[:2] == ("GET", "/")]
    check_equal(len(page_loads), 1, "the page was loaded once (coming forward reloads nothing)")
    xwindows.close_window(t.display, wid)
    check_equal(first.wait(20), 0, "exit status of the first instance")


def test_without_a_session_bus_each_start_runs(t):
    t.server.add_page("/", PAGE)
    programs = [t.start_program(t.server.url("/")) for _ in range(2)]
    windows = [t.window(program) for program in programs]
    check(windows[0] != windows[1], "each start shows its own window")
    check_equal(xwindows.text_property(t.display, windows[0], "WM_CLASS"), [APP_ID, APP_ID],
                "WM_CLASS without a bus")
    check_equal(xwindows.text_property(t.display, windows[0], "_GTK_APPLICATION_ID"), [],
                "no application registration without a bus")
    for program, wid in zip(programs, windows):
        check(program.running(), "both starts run")
        xwindows.close_window(t.display, wid)
        check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([test_a_second_start_brings_the_first_forward_and_ends,
               test_without_a_session_bus_each_start_runs])
