"""The mouse's back and forward side buttons: synthetic DOM events for the
page, then history navigation unless the page cancels the release."""

from harness import check_equal, run_tests, xwindows

# Reports the side-button events it sees and when it is shown; a primary
# click goes on to the next page. With "?cancel" the page cancels mouseups.
PAGE = """<!doctype html><style>html,body{margin:0;height:100%%}</style>
<div id="target" style="height:100%%"></div><script>
var pageName = '%s';  // not 'name': that is window.name, kept across pages
document.addEventListener('mousedown', record);
document.addEventListener('mouseup', record);
document.addEventListener('click', function (e) {
  if (e.button === 0) location.href = '/two' + location.search;
});
function record(e) {
  if (e.button < 3) return;
  if (e.type === 'mouseup' && location.search === '?cancel') e.preventDefault();
  report({page: pageName, type: e.type, button: e.button, buttons: e.buttons, detail: e.detail,
          x: e.clientX, y: e.clientY, pageX: e.pageX, screenX: e.screenX, screenY: e.screenY,
          target: e.target.id, bubbles: e.bubbles, cancelable: e.cancelable,
          composed: e.composed, shift: e.shiftKey, ctrl: e.ctrlKey});
}
window.addEventListener('pageshow', function () { report({page: pageName, shown: true}); });
</script>"""


def shown(t, timeout=30):
    return t.server.wait_for_report(timeout, lambda r: r.get("shown"))["page"]


def start_on_second_page(t, query=""):
    """Loads /one, clicks through to /two; returns the window id."""
    for name in ("one", "two"):
        t.server.add_page("/" + name, PAGE % name)
    program = t.start_driver(t.server.url("/one" + query))
    check_equal(shown(t, 60), "one", "first page")
    wid = t.window(program, "VORN")
    xwindows.activate(t.display, wid)
    xwindows.click(t.display, wid, 400, 300)
    check_equal(shown(t), "two", "second page")
    return wid


def test_side_buttons_dispatch_events_then_navigate(t):
    wid = start_on_second_page(t)
    box = xwindows.geometry(t.display, wid)
    xwindows.click(t.display, wid, 200, 150, button=8)
    down = t.server.wait_for_report(30)
    up = t.server.wait_for_report(30)
    expected = {"page": "two", "button": 3, "detail": 1, "x": 200, "y": 150, "pageX": 200,
                "screenX": box["x"] + 200, "screenY": box["y"] + 150, "target": "target",
                "bubbles": True, "cancelable": True, "composed": True,
                "shift": False, "ctrl": False}
    check_equal(down, dict(expected, type="mousedown", buttons=8), "mousedown of the back button")
    check_equal(up, dict(expected, type="mouseup", buttons=0), "mouseup of the back button")
    check_equal(shown(t), "one", "back button went back")
    xwindows.click(t.display, wid, 200, 150, button=9)
    check_equal(t.server.wait_for_report(30)["button"], 4, "forward button's mousedown")
    check_equal(shown(t), "two", "forward button went forward")


def test_cancelled_mouseup_keeps_the_page(t):
    wid = start_on_second_page(t, "?cancel")
    xwindows.click(t.display, wid, 100, 100, button=8)
    up = t.server.wait_for_report(30, lambda r: r.get("type") == "mouseup")
    check_equal(up["page"], "two", "mouseup reached the page")
    try:
        page = shown(t, 3)
    except TimeoutError:
        return
    raise AssertionError(f"navigated to {page} although the page cancelled the mouseup")


if __name__ == "__main__":
    run_tests([
        test_side_buttons_dispatch_events_then_navigate,
        test_cancelled_mouseup_keeps_the_page,
    ])
