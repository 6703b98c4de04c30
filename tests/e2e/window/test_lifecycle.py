"""How the real program ends: the window manager's close and Alt+F4 on the
last window end it with status 0, closing one of two windows does not; a
minimised window answers is_visible false."""

import os
import subprocess
import time

from harness import check, check_equal, run_tests, xwindows
from test_window_commands import start_testgrants, webview_cmd, window_cmd

PAGE = "<!doctype html><script>report({loaded: true})</script>"


def start_program(t):
    t.server.add_page("/", PAGE)
    program = t.start_program(t.server.url("/"))
    t.server.wait_for_report(60, lambda r: r.get("loaded"))
    return program, t.window(program, "VORN")


def test_window_manager_close_of_the_last_window_exits_0(t):
    program, wid = start_program(t)
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status after the close button")


def test_alt_f4_on_the_last_window_exits_0(t):
    program, wid = start_program(t)
    xwindows.key(t.display, wid, "alt+F4")  # openbox's close binding
    check_equal(program.wait(20), 0, "exit status after Alt+F4")


def test_closing_one_of_two_windows_keeps_the_program(t):
    program, main, page = start_testgrants(t)
    page.call(webview_cmd("create_webview_window"),
              {"options": {"label": "second", "title": "Second window",
                           "url": t.server.url("/panel"), "width": 400, "height": 300}})
    second = xwindows.wait_for_window(t.display, "Second window", program.pid, 30)
    xwindows.close_window(t.display, main)
    xwindows.wait_for_no_window(t.display, "VORN", program.pid, 20)
    time.sleep(1)
    check(program.running(), "the program ended with a window still open")
    xwindows.close_window(t.display, second)
    check_equal(program.wait(20), 0, "exit status after the last window")


def test_minimised_window_is_not_visible(t):
    _, wid, page = start_testgrants(t)
    check_equal(page.call(window_cmd("is_visible")), True, "visible at start")
    subprocess.run(["xdotool", "windowminimize", "--sync", str(wid)], check=True,
                   env=dict(os.environ, DISPLAY=t.display))
    page.until(window_cmd("is_minimized"), None, lambda v: v is True, "minimised")
    check_equal(page.call(window_cmd("is_visible")), False, "visible while minimised")
    xwindows.activate(t.display, wid)
    page.until(window_cmd("is_minimized"), None, lambda v: v is False, "restored")
    check_equal(page.call(window_cmd("is_visible")), True, "visible after restoring")


if __name__ == "__main__":
    run_tests([test_window_manager_close_of_the_last_window_exits_0,
               test_alt_f4_on_the_last_window_exits_0,
               test_closing_one_of_two_windows_keeps_the_program,
               test_minimised_window_is_not_visible])
