"""Drag regions and zoom keys driven with real mouse and key events."""

import time

from bridge_host import add_bridge_page, start_host
from harness import check, check_equal, run_tests, xwindows

DRAG_PAGE = """<style>
body { margin: 0; }
div, span, button { position: fixed; display: block; margin: 0; padding: 0; border: 0; }
</style>
<div id="plain" data-kovra-drag-region="" style="left:0;top:0;width:200px;height:100px;background:#ccf">
  <span id="child" style="left:50px;top:30px;width:100px;height:40px;background:#99f"></span></div>
<div id="deep" data-kovra-drag-region="deep" style="left:300px;top:0;width:300px;height:100px;background:#cfc">
  <button id="btn" style="left:350px;top:30px;width:80px;height:40px">b</button>
  <span id="inner" data-kovra-drag-region="false" style="left:480px;top:30px;width:80px;height:40px;background:#f99"></span></div>
<div id="done" style="left:0;top:300px;width:100px;height:100px;background:#eee"></div>
<script>
var log = [];
// No context menu: it would swallow the next press.
document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
window.addEventListener('unhandledrejection', function (e) { log.push('rejected ' + e.reason); });
window.addEventListener('mousedown', function (e) {
  log.push('page ' + e.target.id + ' button ' + e.button + ' count ' + e.detail);
  if (e.target.id === 'done') {
    setTimeout(function () {
      window.__KOVRA_INTERNALS__.invoke('plugin:test|recorded').then(function (calls) {
        report({log: log, calls: calls.map(function (c) { return c.cmd; })});
      });
    }, 500);
  }
});
</script>"""

REFUSED_DRAG = "rejected Command plugin:window|start_dragging not allowed by ACL"


def test_drag_regions(t):
    add_bridge_page(t.server, "/", DRAG_PAGE)
    program = start_host(t, t.server.url("/"))
    wid = t.window(program)
    time.sleep(1.5)  # the page has loaded and laid out

    def press(x, y, button=1, repeat=1):
        xwindows.click(t.display, wid, x, y, button, repeat)
        time.sleep(0.8)  # longer than the double-click time, so counts restart

    press(20, 20)     # on the region itself
    press(80, 50)     # on its child
    press(320, 10)    # inside "deep"
    press(380, 50)    # clickable button inside "deep"
    press(500, 50)    # "false" inside "deep"
    press(20, 20, button=3)
    press(20, 20, repeat=2)
    press(20, 20, repeat=3)
    press(50, 350)
    out = t.server.wait_for_report(30)
    log = out["log"]
    expected = [
        REFUSED_DRAG,
        "page child button 0 count 1",
        REFUSED_DRAG,
        "page btn button 0 count 1",
        "page inner button 0 count 1",
        "page plain button 2 count 1",
        REFUSED_DRAG,  # first press of the double click
        REFUSED_DRAG,  # first press of the triple click
        "page plain button 0 count 3",
        "page done button 0 count 1",
    ]
    check_equal(log, expected, "what each press did")
    # The second presses of the double and the triple click toggled maximise.
    check_equal(out["calls"], ["plugin:window|internal_toggle_maximize"] * 2, "admitted calls")


ZOOM_PAGE = """<div id="done" style="position:fixed;left:0;top:300px;width:100px;height:100px"></div><script>
window.addEventListener('mousedown', function (e) {
  if (e.target.id !== 'done') return;
  setTimeout(function () {
    window.__KOVRA_INTERNALS__.invoke('plugin:test|recorded').then(function (calls) {
      report(calls.map(function (c) { return [c.cmd, c.body.value]; }));
    });
  }, 500);
});
</script>"""


def test_zoom_keys(t):
    add_bridge_page(t.server, "/", ZOOM_PAGE)
    program = start_host(t, t.server.url("/"), {"VORN_BRIDGE_HOST_ZOOM": "1"})
    wid = t.window(program)
    time.sleep(1.5)
    xwindows.click(t.display, wid, 500, 500)  # focus the page
    xwindows.key(t.display, wid, *(["ctrl+minus"] * 6), "ctrl+0", "ctrl+equal", "ctrl+x")
    time.sleep(0.5)
    xwindows.click(t.display, wid, 50, 350)
    calls = t.server.wait_for_report(30)
    check(all(cmd == "plugin:webview|set_webview_zoom" for cmd, _ in calls), f"calls {calls}")
    levels = [value for _, value in calls]
    expected = [0.8, 0.6, 0.4, 0.2, 0.2, 0.2, 1, 1.2]
    check_equal(len(levels), len(expected), f"one call per zoom key: {levels}")
    check(all(abs(a - b) < 1e-9 for a, b in zip(levels, expected)), f"levels {levels}")
    check_equal(levels[4:6], [0.2, 0.2], "clamped at 0.2")
    check_equal(levels[6], 1, "0 resets to 1")


if __name__ == "__main__":
    run_tests([test_drag_regions, test_zoom_keys])
