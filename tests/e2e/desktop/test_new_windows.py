"""Requests for a new window go to the desktop's default browser, never to a
shell window: a test browser registered in the program's own XDG folders
records every address it is started with."""

import os
import stat
import time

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


def register_test_browser(t):
    """A desktop file whose command appends its argument to a file, made the
    default for http and https in the program's XDG folders."""
    vars = t.env.vars
    record = os.path.join(t.env.root, "launched.txt")
    script = os.path.join(t.env.root, "test-browser.sh")
    with open(script, "w") as out:
        out.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
    os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR)
    apps = os.path.join(vars["XDG_DATA_HOME"], "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, "vorn-test-browser.desktop"), "w") as out:
        out.write("[Desktop Entry]\nType=Application\nName=Test browser\n"
                  f"Exec={script} %u\nNoDisplay=true\n"
                  "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
    with open(os.path.join(vars["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as out:
        out.write("[Default Applications]\n"
                  "x-scheme-handler/http=vorn-test-browser.desktop\n"
                  "x-scheme-handler/https=vorn-test-browser.desktop\n")
    return record


def launched(record):
    if not os.path.exists(record):
        return []
    with open(record) as handle:
        return handle.read().splitlines()


def wait_for_launches(record, count, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and len(launched(record)) < count:
        time.sleep(0.1)
    return launched(record)


def test_new_window_requests_open_in_the_default_browser(t):
    record = register_test_browser(t)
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
