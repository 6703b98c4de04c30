"""The window the shell opens: title, size, placement, closing and exit."""

import json
import os
import subprocess
import time

from harness import check, check_equal, run_tests, xwindows

PAGE = "<!doctype html><title>window</title><p>window test</p>" \
       "<script>report({loaded: location.href})</script>"

# Sends one text to the driver's message handler once the page has loaded.
SEND_PAGE = """<!doctype html><p>send</p><script>
window.__driverReply = function (value) { report(value); };
window.ipc.postMessage(%s);
</script>"""


def framed_room(display, wid):
    """Free room left, right, above and below the window with its frame."""
    box = xwindows.geometry(display, wid)
    left, right, top, bottom = xwindows.frame_extents(display, wid)
    screen_w, screen_h = xwindows.screen_size(display)
    return (box["x"] - left, screen_w - (box["x"] + box["width"] + right),
            box["y"] - top, screen_h - (box["y"] + box["height"] + bottom))


def check_main_window(t, program):
    t.server.wait_for_report(60)
    wid = t.window(program, "VORN")
    check_equal(xwindows.title(t.display, wid), "VORN", "window title")
    box = xwindows.geometry(t.display, wid)
    check_equal((box["width"], box["height"]), (1280, 860), "content size at scale 1")
    # The window manager may still be placing the frame; allow it a moment.
    deadline = time.monotonic() + 5
    while True:
        left, right, top, bottom = framed_room(t.display, wid)
        centred = abs(left - right) <= 2 and abs(top - bottom) <= 2
        if centred or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    check(centred, f"framed window not centred: room left/right {left}/{right}, "
                   f"top/bottom {top}/{bottom}")


def test_main_window_title_size_and_centre(t):
    t.server.add_page("/", PAGE)
    check_main_window(t, t.start_driver(t.server.url("/")))


def test_program_main_window_title_size_and_centre(t):
    t.server.add_page("/", PAGE)
    check_main_window(t, t.start_program(t.server.url("/")))


def test_close_button_ends_process_with_status_0(t):
    t.server.add_page("/", PAGE)
    program = t.start_driver(t.server.url("/"))
    t.server.wait_for_report(60)
    xwindows.close_window(t.display, t.window(program, "VORN"))
    check_equal(program.wait(20), 0, "exit status after closing the last window")
    stderr = program.stderr_text()
    check("driver: webview destroyed main" in stderr, "web view destroyed handler not called")
    check_equal(stderr.count("driver: exit"), 1, "exit handler runs once")


def test_window_manager_close_key_ends_process(t):
    t.server.add_page("/", PAGE)
    program = t.start_driver(t.server.url("/"))
    t.server.wait_for_report(60)
    xwindows.key(t.display, t.window(program, "VORN"), "alt+F4")  # openbox's Close binding
    check_equal(program.wait(20), 0, "exit status after Alt+F4")


def test_destroy_from_code_ends_process(t):
    t.server.add_page("/", SEND_PAGE % "'destroy'")
    program = t.start_driver(t.server.url("/"))
    check_equal(program.wait(60), 0, "exit status after Window::destroy")


def test_process_lives_until_last_window_is_gone(t):
    t.server.add_page("/second", PAGE)
    t.server.add_page("/", SEND_PAGE % repr("open:second:" + t.server.url("/second")))
    program = t.start_driver(t.server.url("/"))
    check_equal(t.server.wait_for_report(60, lambda r: "opened" in r)["opened"], True,
                "second window created")
    second = t.window(program, "second")
    xwindows.close_window(t.display, t.window(program, "VORN"))
    xwindows.wait_for_no_window(t.display, "VORN", program.pid, 20)
    time.sleep(1)
    check(program.running(), "process ended although a window is still open")
    check(xwindows.search(t.display, "second", program.pid) == [second], "second window gone")
    xwindows.close_window(t.display, second)
    check_equal(program.wait(20), 0, "exit status after the last window")


def test_close_request_can_be_declined(t):
    t.server.add_page("/", """<!doctype html><script>
window.__driverReply = function (value) {
  report(value);
  if (value.kept) setTimeout(function () {
    window.ipc.postMessage('request-close');
  }, 1000);
};
window.ipc.postMessage('keep-open-once');
</script>""")
    program = t.start_driver(t.server.url("/"))
    t.server.wait_for_report(60, lambda r: r.get("done") == "keep-open-once")
    wid = t.window(program, "VORN")
    xwindows.close_window(t.display, wid)
    check_equal(t.server.wait_for_report(30), {"closeRequested": "main", "kept": True},
                "declined close request")
    check(xwindows.search(t.display, "VORN", program.pid) == [wid], "window kept open")
    # The page then asks for the close itself; this time it is not declined.
    check_equal(program.wait(30), 0, "exit status after the accepted close request")


def test_quit_ends_without_asking_the_windows(t):
    t.server.add_page("/second", PAGE)
    t.server.add_page("/", """<!doctype html><script>
window.__driverReply = function (value) {
  report(value);
  if (value.opened) window.ipc.postMessage('keep-open-once');
  if (value.done) window.ipc.postMessage('quit');
};
window.ipc.postMessage('open:second:%s');
</script>""" % t.server.url("/second"))
    program = t.start_driver(t.server.url("/"))
    check_equal(program.wait(60), 0, "exit status after quit with two windows open")
    stderr = program.stderr_text()
    check_equal(stderr.count("driver: exit"), 1, "exit handler runs once")
    check("close requested" not in stderr, "quit asked a window to close")
    check("webview destroyed" not in stderr, "quit ran the destroy path")


def open_spec_page(spec):
    return SEND_PAGE % repr("open-spec:" + json.dumps(spec))


SIZE_PAGE = "<!doctype html><script>report({width: innerWidth, height: innerHeight})</script>"


def test_window_settings_position_fixed_size_and_no_decorations(t):
    t.server.add_page("/size", SIZE_PAGE)
    t.server.add_page("/", open_spec_page({
        "label": "placed", "url": t.server.url("/size"), "width": 500, "height": 300,
        "x": 100, "y": 80, "resizable": False, "decorations": False}))
    program = t.start_driver(t.server.url("/"))
    check_equal(t.server.wait_for_report(60, lambda r: "width" in r),
                {"width": 500, "height": 300}, "web view fills the placed window")
    wid = t.window(program, "placed")
    box = xwindows.geometry(t.display, wid)
    check_equal((box["x"], box["y"], box["width"], box["height"]), (100, 80, 500, 300),
                "undecorated window at its position")
    check_equal(xwindows.frame_extents(t.display, wid), (0, 0, 0, 0), "no frame")
    hints = subprocess.run(["xprop", "-id", str(wid), "WM_NORMAL_HINTS"], capture_output=True,
                           text=True, env=dict(os.environ, DISPLAY=t.display)).stdout
    check("minimum size: 500 by 300" in hints and "maximum size: 500 by 300" in hints,
          f"not resizable: {hints}")


def test_web_view_placed_inside_its_window(t):
    t.server.add_page("/size", SIZE_PAGE)
    t.server.add_page("/", open_spec_page({
        "label": "inner", "url": t.server.url("/size"), "width": 600, "height": 400,
        "viewX": 50, "viewY": 40, "viewWidth": 320, "viewHeight": 200}))
    t.start_driver(t.server.url("/"))
    check_equal(t.server.wait_for_report(60, lambda r: "width" in r),
                {"width": 320, "height": 200}, "size of the placed web view")


def test_duplicate_label_is_refused(t):
    t.server.add_page("/", SEND_PAGE % "'open:main:about:blank'")
    program = t.start_driver(t.server.url("/"))
    reply = t.server.wait_for_report(60, lambda r: "opened" in r)
    check_equal(reply, {"opened": False, "error": "a window with label `main` already exists"},
                "second window with the label main")
    check(program.running(), "refused creation must not end the process")


if __name__ == "__main__":
    run_tests([
        test_main_window_title_size_and_centre,
        test_program_main_window_title_size_and_centre,
        test_close_button_ends_process_with_status_0,
        test_window_manager_close_key_ends_process,
        test_destroy_from_code_ends_process,
        test_process_lives_until_last_window_is_gone,
        test_close_request_can_be_declined,
        test_quit_ends_without_asking_the_windows,
        test_window_settings_position_fixed_size_and_no_decorations,
        test_web_view_placed_inside_its_window,
        test_duplicate_label_is_refused,
    ])
