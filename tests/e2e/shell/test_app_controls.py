"""Application-wide controls: hiding and showing all windows, forcing the
theme that pages see."""

from harness import check_equal, run_tests, xwindows

# Posts a message and reports the driver's answer; "next" chains messages.
CONTROL_PAGE = """<!doctype html><script>
var steps = %s;
window.__driverReply = function (value) {
  report({reply: value, dark: matchMedia('(prefers-color-scheme: dark)').matches});
  setTimeout(next, %d);
};
function next() { if (steps.length) window.ipc.postMessage(steps.shift()); }
report({start: true, dark: matchMedia('(prefers-color-scheme: dark)').matches});
next();
</script>"""


def test_hide_all_then_show_all(t):
    t.server.add_page("/", CONTROL_PAGE % ('["hide-all", "show-all"]', 2000))
    program = t.start_driver(t.server.url("/"))
    wid = t.window(program, "VORN")
    check_equal(t.server.wait_for_report(60, lambda r: "reply" in r)["reply"],
                {"done": "hide-all"}, "hide answered")
    xwindows.wait_for_no_window(t.display, "VORN", program.pid, 10)
    check_equal(t.server.wait_for_report(30, lambda r: "reply" in r)["reply"],
                {"done": "show-all"}, "show answered")
    check_equal(t.window(program, "VORN", 10), wid, "the same window is shown again")


def test_forced_theme_reaches_the_page(t):
    t.server.add_page("/", CONTROL_PAGE % ('["theme:light", "theme:dark", "theme:system"]', 300))
    t.start_driver(t.server.url("/"))
    system = t.server.wait_for_report(60, lambda r: "start" in r)["dark"]
    seen = [(r["reply"]["done"], r["dark"])
            for r in (t.server.wait_for_report(30, lambda r: "reply" in r) for _ in range(3))]
    # "system" comes after "dark", so it must undo the forced dark theme.
    check_equal(seen, [("theme:light", False), ("theme:dark", True), ("theme:system", system)],
                "prefers-color-scheme after each theme call")


def test_system_theme_after_a_window_forced_one(t):
    # A window's forced theme must not be taken for the desktop's own.
    t.server.add_page("/", CONTROL_PAGE % ('["window-theme:dark", "theme:system"]', 300))
    t.start_driver(t.server.url("/"))
    system = t.server.wait_for_report(60, lambda r: "start" in r)["dark"]
    seen = [(r["reply"]["done"], r["dark"])
            for r in (t.server.wait_for_report(30, lambda r: "reply" in r) for _ in range(2))]
    check_equal(seen, [("window-theme:dark", True), ("theme:system", system)],
                "prefers-color-scheme after a window theme, then the system's")


if __name__ == "__main__":
    run_tests([test_hide_all_then_show_all, test_forced_theme_reaches_the_page,
               test_system_theme_after_a_window_forced_one])
