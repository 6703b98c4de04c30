"""Requests for a new window go to the desktop's default browser, never to a
shell window: a test browser registered in the program's own XDG folders
records every address it is started with."""

import time

from desktop_handlers import launched, register_handler, wait_for_launches
from harness import check, check_equal, run_tests, xwindows

# Each control fills a band of the page, so a click at a known height hits it.
PAGE = """<!doctype html>
<style>body{margin:0} .band{display:block;height:100px;width:100%;border:0;margin:0}</style>
<a class="band" id="blank" target="_blank" href="BLANK">blank link</a>
<button class="band" id="open">window.open</button>
<button class="band" id="refused">refused schemes</button>
<script>
document.getElementById('open').onclick = function () {
  report({open: window.open('OPENED') === null});
};
document.getElementById('refused').onclick = function () {
  report({refused: [window.open('javascript:void(0)') === null,
                    window.open('file:///etc/hostname') === null]});
};
report({loaded: true});
</script>"""


def test_new_window_requests_open_in_the_default_browser(t):
    record = register_handler(t, ["x-scheme-handler/http", "x-scheme-handler/https"])
    blank = t.server.url("/blank?from=link#part")
    opened = t.server.url("/opened?from=script")
    page = PAGE.replace("BLANK", blank).replace("OPENED", opened)
    t.server.add_page("/", page)
    program = t.start_program(t.server.url("/"))
    t.server.wait_for_report(60, lambda r: r.get("loaded"))
    wid = t.window(program, "VORN")
    xwindows.activate(t.display, wid)

    xwindows.click(t.display, wid, 200, 50)
    check_equal(wait_for_launches(record, 1), [blank], "launched by the target=_blank link")

    xwindows.click(t.display, wid, 200, 150)
    check_equal(t.server.wait_for_report(20, lambda r: "open" in r), {"open": True},
                "window.open answers null")
    check_equal(wait_for_launches(record, 2), [blank, opened], "launched by window.open")

    xwindows.click(t.display, wid, 200, 250)
    check_equal(t.server.wait_for_report(20, lambda r: "refused" in r), {"refused": [True, True]},
                "window.open of refused schemes answers null")
    time.sleep(2)  # a launch would have been recorded by now
    check_equal(launched(record), [blank, opened], "nothing launched for javascript: or file:")

    check_equal(len(xwindows.search(t.display, pid=program.pid)), 1, "shell windows")
    check(not t.server.requests_for("/blank") and not t.server.requests_for("/opened"),
          "the program itself loaded an address meant for the browser")
    check(program.running(), "the program ended")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([test_new_window_requests_open_in_the_default_browser])
