"""Window and web view commands in the real program: a page on 127.0.0.1 calls
them one by one, and each change is read back both through the query commands
and from the X server (openbox runs in the session, so maximise, minimise,
fullscreen and stacking requests are really carried out). Under Weston the
X checks are skipped and the answers are checked against the page's own size
and each other: the content area never counts GTK's title bar or shadow.

Commands the program keeps from its pages run in vorn-desktop-testgrants,
the same start-up with every command granted to loopback pages."""

import json
import os
import subprocess
import time

from harness import check, check_equal, run_tests, xwindows

# The page takes its steps from the test: it fetches /step/<n> until it
# exists, runs the command and reports the answer with its step number.
REMOTE = """<script>
(async function () {
  const invoke = window.__KOVRA_INTERNALS__.invoke;
  for (let n = 0; ; n++) {
    let step;
    for (;;) {
      const answer = await fetch('/step/' + n);
      if (answer.ok) { step = await answer.json(); break; }
      await new Promise(function (done) { setTimeout(done, 40); });
    }
    let out;
    try {
      out = {n: n, ok: true, value: await invoke(step.cmd, step.args || {})};
    } catch (e) {
      out = {n: n, ok: false, value: e};
    }
    await report(out);
  }
})();
</script>"""

PANEL = "<script>report({panel: location.pathname});</script><p>panel</p>"


class Remote:
    def __init__(self, server):
        self.server = server
        self.n = 0

    def answer(self, cmd, args=None):
        n = self.n
        self.n += 1
        self.server.add_page(f"/step/{n}", json.dumps({"cmd": cmd, "args": args or {}}),
                             content_type="application/json")
        return self.server.wait_for_report(30, lambda r: r.get("n") == n)

    def call(self, cmd, args=None):
        out = self.answer(cmd, args)
        check(out["ok"], f"{cmd} {args} failed: {out['value']!r}")
        return out["value"]

    def until(self, cmd, args, predicate, what, timeout=10):
        """Asks again until the answer satisfies `predicate` (window managers
        carry out requests a moment later)."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.call(cmd, args)
            if predicate(value):
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"{what}: last answer {value!r}")
            time.sleep(0.1)


def window_cmd(name):
    return f"plugin:window|{name}"


def webview_cmd(name):
    return f"plugin:webview|{name}"


def net_wm_state(display, wid):
    env = dict(os.environ, DISPLAY=display)
    out = subprocess.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], env=env,
                         capture_output=True, text=True).stdout
    return out


def wait_x(predicate, what, timeout=10):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError(f"X server never showed: {what}")
        time.sleep(0.1)


def start_testgrants(t):
    binary = os.environ.get("VORN_TESTGRANTS_BINARY")
    check(binary, "VORN_TESTGRANTS_BINARY is not set")
    t.server.add_page("/app", REMOTE)
    t.server.add_page("/panel", PANEL)
    program = t.start(binary, {"VORN_DESKTOP_URL": t.server.url("/app")})
    wid = t.window(program)
    return program, wid, Remote(t.server)


def check_content_area(page, size, label=None):
    """The window's content area is `size`: the filling web view has its whole
    width and all of its height but the menu bar's."""
    args = {"label": label} if label else None
    page.until(window_cmd("inner_size"), args, lambda v: v == size, f"inner size {size}")
    view = page.call(webview_cmd("webview_size"), args)
    check(view["width"] == size["width"] and 0 < size["height"] - view["height"] < 60,
          f"web view {view} fills the content area {size} below the menu bar")


def test_title_size_position_read_back(t):
    program, wid, page = start_testgrants(t)

    page.call(window_cmd("set_title"), {"value": "Window under test"})
    check_equal(page.call(window_cmd("title")), "Window under test", "title")
    if t.x_only("the title on the X server"):
        wait_x(lambda: xwindows.title(t.display, wid) == "Window under test", "new title")

    page.call(window_cmd("set_size"), {"value": {"Logical": {"width": 640, "height": 480}}})
    check_content_area(page, {"width": 640, "height": 480})
    if t.x_only("the size on the X server"):
        wait_x(lambda: (xwindows.geometry(t.display, wid)["width"],
                        xwindows.geometry(t.display, wid)["height"]) == (640, 480), "640x480")

    page.call(window_cmd("set_position"), {"value": {"Physical": {"x": 100, "y": 120}}})
    if t.wayland:
        # Wayland clients neither know nor choose their place: the frame's
        # corner is the origin, the content area lies below the title bar.
        time.sleep(0.5)
        outer = page.call(window_cmd("outer_size"))
        inner = page.call(window_cmd("inner_position"))
        check_equal(page.call(window_cmd("outer_position")), {"x": 0, "y": 0}, "outer position")
        check_equal(outer["width"], 640, "outer width: no shadow")
        check(outer["height"] > 480, f"outer size counts the title bar: {outer}")
        check_equal(inner, {"x": 0, "y": outer["height"] - 480}, "inner position")
    else:
        page.until(window_cmd("outer_position"), None, lambda v: v == {"x": 100, "y": 120},
                   "outer position 100,120")
        inner = page.call(window_cmd("inner_position"))
        geometry = xwindows.geometry(t.display, wid)
        check_equal((inner["x"], inner["y"]), (geometry["x"], geometry["y"]),
                    "inner position against xwininfo")
        left, _, top, _ = xwindows.frame_extents(t.display, wid)
        check_equal((geometry["x"] - left, geometry["y"] - top), (100, 120),
                    "frame corner on the X server")
        outer = page.call(window_cmd("outer_size"))
        check(outer["width"] >= 640 and outer["height"] > 480, f"outer size {outer}")

    # Limits hold the content area, as set_size sets it.
    page.call(window_cmd("set_min_size"), {"value": {"Logical": {"width": 700, "height": 500}}})
    page.call(window_cmd("set_size"), {"value": {"Logical": {"width": 300, "height": 200}}})
    check_content_area(page, {"width": 700, "height": 500})
    page.call(window_cmd("set_min_size"), {"value": None})
    page.call(window_cmd("set_max_size"), {"value": {"Logical": {"width": 500, "height": 400}}})
    page.call(window_cmd("set_size"), {"value": {"Logical": {"width": 900, "height": 800}}})
    check_content_area(page, {"width": 500, "height": 400})
    page.call(window_cmd("set_max_size"), {"value": None})

    check_equal(page.call(window_cmd("scale_factor")), 1.0, "scale factor")
    check(program.running(), "program still running")


def test_states_read_back(t):
    _, wid, page = start_testgrants(t)
    state = lambda: net_wm_state(t.display, wid)

    page.call(window_cmd("maximize"))
    page.until(window_cmd("is_maximized"), None, lambda v: v is True, "maximised")
    if t.x_only("_NET_WM_STATE after maximise"):
        wait_x(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in state(), "maximised")
    else:
        # Maximised, the window covers the output: no shadow, only the title bar.
        outer = page.until(window_cmd("outer_size"), None, lambda v: v["height"] == 1080,
                           "maximised frame covers the output")
        check_equal(outer["width"], 1920, "maximised frame width")
    page.call(window_cmd("toggle_maximize"))
    page.until(window_cmd("is_maximized"), None, lambda v: v is False, "restored")
    if t.x_only("_NET_WM_STATE after restoring"):
        wait_x(lambda: "MAXIMIZED" not in state(), "not maximised")

    page.call(window_cmd("set_fullscreen"), {"value": True})
    page.until(window_cmd("is_fullscreen"), None, lambda v: v is True, "fullscreen")
    if t.x_only("_NET_WM_STATE after full screen"):
        wait_x(lambda: "_NET_WM_STATE_FULLSCREEN" in state(), "fullscreen")
    size = page.until(window_cmd("inner_size"), None,
                      lambda v: v == {"width": 1920, "height": 1080}, "fullscreen covers the screen")
    # The menu bar steps aside: the page has the whole screen.
    page.until(webview_cmd("webview_size"), {"label": "main"}, lambda v: v == size,
               "the web view covers the screen")
    page.call(window_cmd("set_fullscreen"), {"value": False})
    page.until(window_cmd("is_fullscreen"), None, lambda v: v is False, "left fullscreen")
    page.until(webview_cmd("webview_size"), {"label": "main"},
               lambda v: v["width"] == 1280 and v["height"] < 860, "the menu bar is back")

    page.call(window_cmd("set_always_on_top"), {"value": True})
    page.until(window_cmd("is_always_on_top"), None, lambda v: v is True, "on top")
    if t.x_only("_NET_WM_STATE_ABOVE"):
        wait_x(lambda: "_NET_WM_STATE_ABOVE" in state(), "above")
    page.call(window_cmd("set_always_on_top"), {"value": False})
    page.until(window_cmd("is_always_on_top"), None, lambda v: v is False, "not on top")

    check_equal(page.call(window_cmd("is_decorated")), True, "decorated at first")
    if t.x_only("openbox's frame extents"):
        check(xwindows.frame_extents(t.display, wid)[2] > 0, "openbox draws a title bar")
    page.call(window_cmd("set_decorations"), {"value": False})
    check_equal(page.call(window_cmd("is_decorated")), False, "undecorated")
    if t.x_only("openbox's frame extents without decorations"):
        wait_x(lambda: xwindows.frame_extents(t.display, wid)[2] == 0, "no title bar")
    else:
        # GTK keeps the surface's size: the content area takes the title bar's room.
        page.until(window_cmd("outer_size"), None,
                   lambda v: v == page.call(window_cmd("inner_size")),
                   "undecorated: the frame is the content area")
        check_equal(page.call(window_cmd("inner_position")), {"x": 0, "y": 0}, "inner position")
    page.call(window_cmd("set_decorations"), {"value": True})

    if t.x_only("minimising", "Wayland never tells a client that it is minimised"):
        page.call(window_cmd("minimize"))
        page.until(window_cmd("is_minimized"), None, lambda v: v is True, "minimised")
        wait_x(lambda: "_NET_WM_STATE_HIDDEN" in state(), "hidden")
        page.call(window_cmd("unminimize"))
        page.until(window_cmd("is_minimized"), None, lambda v: v is False, "restored")


def test_fixed_size_window_ignores_internal_toggle(t):
    _, wid, page = start_testgrants(t)
    page.call(window_cmd("set_resizable"), {"value": False})
    check_equal(page.call(window_cmd("is_resizable")), False, "resizable after set")
    before = page.call(window_cmd("inner_size"))
    x_before = xwindows.geometry(t.display, wid) if t.x else None
    check_equal(page.call(window_cmd("internal_toggle_maximize")), None, "answer")
    time.sleep(1.0)
    check_equal(page.call(window_cmd("is_maximized")), False, "still not maximised")
    check_equal(page.call(window_cmd("inner_size")), before, "a fixed size keeps its size")
    if t.x_only("the size and state on the X server"):
        after = xwindows.geometry(t.display, wid)
        check_equal((after["width"], after["height"]), (x_before["width"], x_before["height"]),
                    "size on the X server")
        check("MAXIMIZED" not in net_wm_state(t.display, wid), "X server state")

    page.call(window_cmd("set_resizable"), {"value": True})
    page.call(window_cmd("internal_toggle_maximize"))
    page.until(window_cmd("is_maximized"), None, lambda v: v is True,
               "a resizable window maximises")


def test_monitors_and_cursor(t):
    _, wid, page = start_testgrants(t)
    monitors = page.call(window_cmd("available_monitors"))
    check(len(monitors) >= 1, f"monitors {monitors}")
    primary = page.call(window_cmd("primary_monitor"))
    check_equal(primary["size"], {"width": 1920, "height": 1080}, "primary monitor size")
    check_equal(primary["position"], {"x": 0, "y": 0}, "primary monitor position")
    check_equal(primary["scaleFactor"], 1.0, "monitor scale")
    check(primary["workArea"]["size"]["width"] <= 1920, "work area inside the monitor")
    page.until(window_cmd("current_monitor"), None, lambda v: v == primary, "current monitor")
    check_equal(page.call(window_cmd("monitor_from_point"), {"x": 10, "y": 10}), primary,
                "monitor at 10,10")
    check_equal(page.call(window_cmd("monitor_from_point"), {"x": 5000, "y": 10}), None,
                "no monitor at 5000,10")

    if not t.x_only("the cursor's position and warping it (needs a pointer)"):
        return
    subprocess.run(["xdotool", "mousemove", "300", "400"], env=dict(os.environ, DISPLAY=t.display))
    page.until(window_cmd("cursor_position"), None, lambda v: v == {"x": 300.0, "y": 400.0},
               "cursor at 300,400")
    page.call(window_cmd("set_cursor_position"), {"value": {"Logical": {"x": 5, "y": 6}}})
    inner = page.call(window_cmd("inner_position"))
    wait_x(lambda: xwindows.pointer(t.display)[:2] == (inner["x"] + 5, inner["y"] + 6),
           "pointer warped into the window")


def test_second_window_and_webview(t):
    _, wid, page = start_testgrants(t)
    page.call(webview_cmd("create_webview_window"),
              {"options": {"label": "second", "title": "Second window", "url": t.server.url("/panel"),
                           "width": 400, "height": 300}})
    check_equal(t.server.wait_for_report(30, lambda r: "panel" in r), {"panel": "/panel"},
                "second window's page")
    check_equal(sorted(page.call(window_cmd("get_all_windows"))), ["main", "second"], "windows")
    check_content_area(page, {"width": 400, "height": 300}, "second")
    if t.x_only("the second window on the X server"):
        second = xwindows.wait_for_window(t.display, "Second window", timeout=30)
        geometry = xwindows.geometry(t.display, second)
        check_equal((geometry["width"], geometry["height"]), (400, 300), "second window size")
    again = page.answer(webview_cmd("create_webview_window"), {"options": {"label": "second"}})
    check_equal(again, {"n": again["n"], "ok": False,
                        "value": "a window with label `second` already exists"}, "label taken")

    page.call(window_cmd("close"), {"label": "second"})
    if t.x_only("the second window gone from the X server"):
        xwindows.wait_for_no_window(t.display, "Second window")
    check_equal(page.call(window_cmd("get_all_windows")), ["main"], "second window gone")

    page.call(webview_cmd("create_webview"),
              {"windowLabel": "main",
               "options": {"label": "panel", "url": t.server.url("/panel"), "x": 20, "y": 30,
                           "width": 200, "height": 100}})
    t.server.wait_for_report(30, lambda r: "panel" in r)
    check_equal(page.call(webview_cmd("get_all_webviews")),
                [{"windowLabel": "main", "label": "main"},
                 {"windowLabel": "main", "label": "panel"}], "web views")
    page.until(webview_cmd("webview_size"), {"label": "panel"},
               lambda v: v == {"width": 200, "height": 100}, "panel size")
    check_equal(page.call(webview_cmd("webview_position"), {"label": "panel"}),
                {"x": 20, "y": 30}, "panel position")
    refused = page.answer(webview_cmd("reparent"), {"window": "main"})
    check_equal(refused["value"], "cannot reparent when using a WebviewWindow", "reparent rule")

    # With auto-resize the panel grows with its window.
    page.call(window_cmd("set_size"), {"value": {"Logical": {"width": 800, "height": 600}}})
    page.until(window_cmd("inner_size"), None, lambda v: v == {"width": 800, "height": 600},
               "window at 800x600")
    page.call(webview_cmd("set_webview_auto_resize"), {"label": "panel", "value": True})
    # The web views share the window's content area, below the menu bar: the
    # panel scales with that area, as the filling web view shows it.
    before = page.call(webview_cmd("webview_size"), {"label": "main"})["height"]
    page.call(window_cmd("set_size"), {"value": {"Logical": {"width": 1600, "height": 900}}})
    page.until(webview_cmd("webview_size"), {"label": "main"},
               lambda v: v["width"] == 1600, "content area at the new size")
    after = page.call(webview_cmd("webview_size"), {"label": "main"})["height"]
    scale = after / before
    page.until(webview_cmd("webview_size"), {"label": "panel"},
               lambda v: v["width"] == 400 and abs(v["height"] - 100 * scale) <= 1,
               "panel follows its window")
    position = page.call(webview_cmd("webview_position"), {"label": "panel"})
    check(position["x"] == 40 and abs(position["y"] - 30 * scale) <= 1,
          f"panel position follows its window: {position}, scale {scale}")

    # A placed web view moves into another window, an empty one made by create.
    page.call(window_cmd("create"), {"options": {"label": "third", "title": "Third window"}})
    third = xwindows.wait_for_window(t.display, "Third window", timeout=30) if t.x else None
    page.call(webview_cmd("set_webview_auto_resize"), {"label": "panel", "value": False})
    page.call(webview_cmd("reparent"), {"label": "panel", "window": "third"})
    check_equal(page.call(webview_cmd("get_all_webviews")),
                [{"windowLabel": "main", "label": "main"},
                 {"windowLabel": "third", "label": "panel"}], "panel in the third window")
    page.call(webview_cmd("set_webview_position"),
              {"label": "panel", "value": {"Logical": {"x": 5, "y": 7}}})
    page.until(webview_cmd("webview_position"), {"label": "panel"},
               lambda v: v == {"x": 5, "y": 7}, "panel moved inside the third window")

    page.call(webview_cmd("webview_close"), {"label": "panel"})
    check_equal(page.call(webview_cmd("get_all_webviews")),
                [{"windowLabel": "main", "label": "main"}], "panel closed")
    check_equal(sorted(page.call(window_cmd("get_all_windows"))), ["main", "third"],
                "the window stays when a placed web view closes")
    if t.x_only("the third window still on the X server"):
        check_equal(xwindows.search(t.display, "Third window"), [third], "third window shown")


def test_print_and_zoom_do_not_crash(t):
    program, wid, page = start_testgrants(t)
    check_equal(page.call(webview_cmd("set_webview_zoom"), {"value": 1.5}), None, "zoom")
    check_equal(page.call(webview_cmd("print")), None, "print")
    # The print dialog is a window of its own; the program goes on answering.
    time.sleep(1.0)
    check_equal(page.call(window_cmd("title")), "VORN", "answers after print")
    check(program.running(), "program still running")


if __name__ == "__main__":
    run_tests([
        test_title_size_position_read_back,
        test_states_read_back,
        test_fixed_size_window_ignores_internal_toggle,
        test_monitors_and_cursor,
        test_second_window_and_webview,
        test_print_and_zoom_do_not_crash,
    ])
