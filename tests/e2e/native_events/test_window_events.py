"""Native window events of the GTK shell, as the driver reports them: size,
place, focus, scale and theme, each only on a real change; a minimised
window is not visible. Under Weston the driver resizes its own window (no
seat, no xdotool), and sizes must still be the content area's."""

import os
import subprocess

from driver_events import events, settle, wait_for
from harness import check, check_equal, run_tests, xwindows
from harness.processes import web_processes

# Sends the messages one after the other, each once the previous one is answered.
SEQUENCE_PAGE = """<!doctype html><p>events</p><script>
const steps = %s;
let next = 0;
window.__driverReply = function (value) {
  report(value);
  if (next < steps.length) window.ipc.postMessage(steps[next++]);
};
report({loaded: true});
if (steps.length) window.ipc.postMessage(steps[next++]);
// Further messages as the test serves them: /message/0, /message/1, ...
(async function () {
  for (let n = 0; ; n++) {
    for (;;) {
      const answer = await fetch('/message/' + n);
      if (answer.ok) { window.ipc.postMessage(await answer.text()); break; }
      await new Promise(function (done) { setTimeout(done, 50); });
    }
  }
})();
</script>"""

# Asks for the window's states whenever the test's page server says so.
STATE_PAGE = """<!doctype html><script>
window.__driverReply = function (value) { report(value); };
report({loaded: true});
setInterval(function () { window.ipc.postMessage('state'); }, 250);
</script>"""


def xdotool(t, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True,
                   env=dict(os.environ, DISPLAY=t.display))


def start(t, steps="[]", env=None):
    t.server.add_page("/", SEQUENCE_PAGE % steps)
    program = t.start_driver(t.server.url("/"), env)
    t.server.wait_for_report(60, lambda r: r.get("loaded"))
    wid = t.window(program, "VORN")
    return program, wid


def outer_position(t, wid):
    box = xwindows.geometry(t.display, wid)
    left, _, top, _ = xwindows.frame_extents(t.display, wid)
    return {"x": box["x"] - left, "y": box["y"] - top}


def resize(t, program, wid, width, height):
    """Resizes the window from outside under X, from the driver under Weston."""
    if t.wayland:
        send(t, f"size:{width}x{height}")
    else:
        xdotool(t, "windowsize", "--sync", wid, width, height)


def send(t, message):
    """Has the page pass `message` to the driver and waits for its answer."""
    n = getattr(t, "messages_sent", 0)
    t.messages_sent = n + 1
    t.server.add_page(f"/message/{n}", message, content_type="text/plain")
    t.server.wait_for_report(20, lambda r: r.get("done") == message)


def test_resize_and_move_each_raise_once_on_a_change(t):
    program, wid = start(t)
    mark = settle(program)

    resize(t, program, wid, 900, 700)
    resized = wait_for(program, lambda e: e["type"] == "resized", "resized", mark)
    check_equal(resized, {"type": "resized", "window": "main",
                          "size": {"width": 900, "height": 700}}, "resized event")
    mark = settle(program)
    check_equal(len(events(program, 0, "resized")), 1, "one resized event for one resize")

    # The same size again: a configure without a change raises nothing.
    resize(t, program, wid, 900, 700)
    if not t.x_only("moving the window", "Wayland never tells a client its place"):
        settle(program)
        check_equal(events(program, mark, "resized"), [], "resized events without a size change")
        return
    xdotool(t, "windowmove", "--sync", wid, 150, 120)
    moved = wait_for(program, lambda e: e["type"] == "moved", "moved", mark)
    settle(program)
    check_equal(moved["window"], "main", "moved window")
    check_equal(moved["position"], outer_position(t, wid), "outer position of the frame")
    check_equal(events(program, mark, "resized"), [], "resized events without a size change")
    check_equal(len(events(program, mark, "moved")), 1, "one moved event for one move")


def test_focus_moves_between_two_windows(t):
    t.needs_x("activating windows")
    t.server.add_page("/second", "<!doctype html><p>second</p>")
    program, main = start(t, '["open:second:%s"]' % t.server.url("/second"))
    t.server.wait_for_report(60, lambda r: "opened" in r)
    second = t.window(program, "second")
    xwindows.activate(t.display, second)
    wait_for(program, lambda e: e == {"type": "focused", "window": "second"}, "second focused")
    mark = settle(program)

    xwindows.activate(t.display, main)
    wait_for(program, lambda e: e == {"type": "focused", "window": "main"}, "main focused", mark)
    settle(program)
    focus = [e for e in events(program, mark) if e["type"] in ("focused", "blurred")]
    check_equal(sorted(focus, key=lambda e: e["type"]),
                [{"type": "blurred", "window": "second"}, {"type": "focused", "window": "main"}],
                "focus events when switching to main")


def test_sizes_and_places_in_device_pixels_at_scale_2(t):
    # GDK_SCALE under X; under Weston the output's own scale.
    program, wid = start(t, env={"GDK_SCALE": "2"})
    mark = settle(program)
    resize(t, program, wid, 500, 300) if t.wayland else resize(t, program, wid, 1000, 600)
    resized = wait_for(program, lambda e: e["type"] == "resized", "resized", mark)
    check_equal(resized["size"], {"width": 1000, "height": 600}, "size in device pixels")
    if not t.x_only("the size and place on the X server"):
        return
    box = xwindows.geometry(t.display, wid)
    check_equal((box["width"], box["height"]), (1000, 600), "size the X server reports")
    mark = settle(program)
    xdotool(t, "windowmove", "--sync", wid, 300, 200)
    moved = wait_for(program, lambda e: e["type"] == "moved", "moved", mark)
    settle(program)
    check_equal(moved["position"], outer_position(t, wid), "position in device pixels")


test_sizes_and_places_in_device_pixels_at_scale_2.wayland_scale = 2


def test_theme_changes_are_raised_once_each(t):
    # dark; dark again (no change); the window forces light; the desktop's own
    # preference comes back, but the window keeps its forced light.
    program, _ = start(t, '["theme:dark", "theme:dark", "window-theme:light", "theme:system"]')
    t.server.wait_for_report(60, lambda r: r.get("done") == "theme:system")
    settle(program)
    check_equal([e["theme"] for e in events(program, 0, "theme-changed")], ["dark", "light"],
                "theme changes seen by the window")
    check(all(e["window"] == "main" for e in events(program, 0, "theme-changed")),
          "theme events name the window")


def test_minimised_window_is_not_visible(t):
    t.needs_x("minimising and restoring from outside")
    t.server.add_page("/", STATE_PAGE)
    program = t.start_driver(t.server.url("/"))
    t.server.wait_for_report(60, lambda r: r.get("loaded"))
    wid = t.window(program, "VORN")
    t.server.wait_for_report(20, lambda r: r.get("visible") is True)
    xdotool(t, "windowminimize", "--sync", wid)
    check_equal(t.server.wait_for_report(20, lambda r: r.get("minimized") is True)["visible"],
                False, "visible while minimised")
    xwindows.activate(t.display, wid)
    check_equal(t.server.wait_for_report(20, lambda r: r.get("minimized") is False)["visible"],
                True, "visible after restoring")


def test_document_commits_are_raised(t):
    t.server.add_page("/next", "<!doctype html><script>report({next: true})</script>")
    t.server.add_page("/", "<!doctype html><script>location.href = '/next'</script>")
    program = t.start_driver(t.server.url("/"))
    t.server.wait_for_report(60, lambda r: r.get("next"))
    settle(program)
    check_equal(events(program, 0, "document-committed"),
                [{"type": "document-committed", "webview": "main"}] * 2,
                "one commit per document")


def test_lost_web_process_is_raised(t):
    program, _ = start(t)
    settle(program)
    web = web_processes(program.pid)
    check(web, "no web process under the driver")
    for pid in web:
        os.kill(pid, 9)
    wait_for(program, lambda e: e["type"] == "web-process-gone", "web process gone")
    check_equal(events(program, 0, "web-process-gone"),
                [{"type": "web-process-gone", "webview": "main"}], "web process events")


if __name__ == "__main__":
    run_tests([test_resize_and_move_each_raise_once_on_a_change,
               test_focus_moves_between_two_windows,
               test_sizes_and_places_in_device_pixels_at_scale_2,
               test_theme_changes_are_raised_once_each,
               test_minimised_window_is_not_visible,
               test_document_commits_are_raised,
               test_lost_web_process_is_raised])
