"""Addresses the engine cannot show never replace the page: mailto:, tel: and
sms: go to the desktop's handler from a link in the main frame, a script, a
sub-frame or window.open; other schemes (local files, shares, remote shells,
another application's own scheme) start nothing. A stand-in handler
registered for all of them in the program's XDG folders records each launch."""

import time

from desktop_handlers import launched, register_handler, wait_for_launches
from harness import check, check_equal, run_tests, xwindows

MAIL = "mailto:someone@example.com?subject=Hello"
TEL = "tel:+15551234567"
SMS = "sms:+15557654321"
OPENED_MAIL = "mailto:other@example.com"
REFUSED = ["file:///etc/hostname", "smb://files.example.com/share",
           "ssh://admin@example.com", "vorn-test-app:open?item=1"]

HANDLED_TYPES = ["x-scheme-handler/mailto", "x-scheme-handler/tel", "x-scheme-handler/sms",
                 "x-scheme-handler/smb", "x-scheme-handler/ssh",
                 "x-scheme-handler/vorn-test-app", "text/plain"]

# Each control fills a band of the page, so a click at a known height hits it.
PAGE = """<!doctype html>
<style>body{margin:0} .band{display:block;height:100px;width:100%;border:0;margin:0}</style>
<a class="band" href="MAIL">mail link</a>
<button class="band" id="tel">location = tel:</button>
<iframe class="band" id="frame" src="/frame"></iframe>
<button class="band" id="open">window.open(mailto:)</button>
<button class="band" id="refused">refused schemes</button>
<button class="band" id="alive">alive</button>
<script>
const refused = REFUSED;
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
document.getElementById('tel').onclick = function () { location = 'TEL'; };
document.getElementById('open').onclick = function () {
  report({open: window.open('OPENED_MAIL') === null});
};
document.getElementById('refused').onclick = async function () {
  for (const address of refused) {
    location = address;
    await pause(300);
  }
  const frame = document.createElement('iframe');
  frame.src = 'ssh://frames.example.com/';
  document.body.appendChild(frame);
  await pause(300);
  report({refusedOpen: refused.map((address) => window.open(address) === null)});
};
document.getElementById('alive').onclick = function () {
  report({alive: location.href,
          frame: document.getElementById('frame').contentWindow.location.href});
};
report({loaded: true});
</script>"""

FRAME = """<!doctype html><style>body{margin:0}</style>
<a href="SMS" style="display:block;height:100px">sms link in a sub-frame</a>"""


def check_page_stays(t, wid, page, what):
    xwindows.click(t.display, wid, 200, 550)
    check_equal(t.server.wait_for_report(20, lambda r: "alive" in r),
                {"alive": page, "frame": t.server.url("/frame")}, f"the page after {what}")


def test_links_the_engine_cannot_show_go_to_the_desktop_or_nowhere(t):
    record = register_handler(t, HANDLED_TYPES)
    page = (PAGE.replace("OPENED_MAIL", OPENED_MAIL).replace("MAIL", MAIL).replace("TEL", TEL)
            .replace("REFUSED", repr(REFUSED)))
    t.server.add_page("/", page)
    t.server.add_page("/frame", FRAME.replace("SMS", SMS))
    program = t.start_program(t.server.url("/"))
    t.server.wait_for_report(60, lambda r: r.get("loaded"))
    wid = t.window(program, "VORN")
    xwindows.activate(t.display, wid)

    xwindows.click(t.display, wid, 200, 50)
    check_equal(wait_for_launches(record, 1), [MAIL], "launched by the mailto link")
    xwindows.click(t.display, wid, 200, 150)
    check_equal(wait_for_launches(record, 2), [MAIL, TEL], "launched by location = tel:")
    xwindows.click(t.display, wid, 200, 250)
    check_equal(wait_for_launches(record, 3), [MAIL, TEL, SMS], "launched from the sub-frame")
    xwindows.click(t.display, wid, 200, 350)
    check_equal(t.server.wait_for_report(20, lambda r: "open" in r), {"open": True},
                "window.open of mailto: answers null")
    expected = [MAIL, TEL, SMS, OPENED_MAIL]
    check_equal(wait_for_launches(record, 4), expected, "launched by window.open")
    check_page_stays(t, wid, t.server.url("/"), "the desktop's launches")

    xwindows.click(t.display, wid, 200, 450)
    check_equal(t.server.wait_for_report(30, lambda r: "refusedOpen" in r),
                {"refusedOpen": [True] * len(REFUSED)}, "window.open of refused schemes")
    program.wait_for_stderr("refused to open a ssh: address", 10)
    time.sleep(2)  # a launch would have been recorded by now
    check_equal(launched(record), expected, "nothing launched for refused schemes")
    check_page_stays(t, wid, t.server.url("/"), "the refused schemes")
    check_equal(len(t.server.requests_for("/frame")), 1, "loads of the sub-frame")

    check_equal(len(xwindows.search(t.display, pid=program.pid)), 1, "shell windows")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([test_links_the_engine_cannot_show_go_to_the_desktop_or_nowhere])
