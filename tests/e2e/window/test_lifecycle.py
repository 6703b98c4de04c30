"""How the real program ends: the window manager's close and Alt+F4 on the
last window end it with status 0, closing one of two windows does not; a
minimised window answers is_visible false. Under Weston (no seat, so no
close button or key reaches the program) the windows close through the
window module's close command."""

import json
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
    t.needs_x("the window manager's close message")
    program, wid = start_program(t)
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status after the close button")


def test_alt_f4_on_the_last_window_exits_0(t):
    t.needs_x("pressing Alt+F4")
    program, wid = start_program(t)
    xwindows.key(t.display, wid, "alt+F4")  # openbox's close binding
    check_equal(program.wait(20), 0, "exit status after Alt+F4")


# Reports the windows there are once the test serves /second-step, and
# closes its own window if that says "close".
SELF_CLOSING = """<script>
(async function () {
  let step;
  for (;;) {
    const answer = await fetch('/second-step');
    if (answer.ok) { step = await answer.text(); break; }
    await new Promise(function (done) { setTimeout(done, 50); });
  }
  const invoke = window.__KOVRA_INTERNALS__.invoke;
  await report({windows: await invoke('plugin:window|get_all_windows', {})});
  if (step === 'close') invoke('plugin:window|close', {});
})();
report({panel: location.pathname});
</script>"""


def test_closing_one_of_two_windows_keeps_the_program(t):
    program, main, page = start_testgrants(t)
    t.server.add_page("/self-closing", SELF_CLOSING)
    page.call(webview_cmd("create_webview_window"),
              {"options": {"label": "second", "title": "Second window",
                           "url": t.server.url("/self-closing"), "width": 400, "height": 300}})
    t.server.wait_for_report(30, lambda r: r.get("panel") == "/self-closing")
    if t.x:
        second = xwindows.wait_for_window(t.display, "Second window", program.pid, 30)
        xwindows.close_window(t.display, main)
        xwindows.wait_for_no_window(t.display, "VORN", program.pid, 20)
    else:
        # The main page closes its own window; no answer comes back from it.
        t.server.add_page(f"/step/{page.n}", json.dumps({"cmd": window_cmd("close")}),
                          content_type="application/json")
    time.sleep(1)
    check(program.running(), "the program ended with a window still open")
    t.server.add_page("/second-step", "report" if t.x else "close", content_type="text/plain")
    check_equal(t.server.wait_for_report(20, lambda r: "windows" in r), {"windows": ["second"]},
                "windows once main is closed")
    if t.x:
        xwindows.close_window(t.display, second)
    check_equal(program.wait(20), 0, "exit status after the last window")


def test_minimised_window_is_not_visible(t):
    t.needs_x("minimising from outside")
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
