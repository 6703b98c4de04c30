"""A killed web process: the page is loaded again at once and its bridge
answers; after the fourth loss within a minute the crash page stands in, and
its Reload button brings the page back. The program lives on throughout."""

import time

from harness import check, check_equal, run_tests, xwindows
from page_text import shown_text
from harness.processes import kill_web_processes

# Each load reports the answer of a bridge call.
PAGE = """<!doctype html><script>
window.__KOVRA_INTERNALS__.invoke('plugin:app|name', {})
  .then(function (name) { report({name: name}); },
        function (error) { report({error: String(error)}); });
</script><p>page</p>"""


def loads(server):
    return [r for r in server.requests if r[0] == "GET" and r[1] == "/"]


def test_lost_web_process_reloads_then_shows_the_crash_page(t):
    t.server.add_page("/", PAGE)
    program = t.start_program(t.server.url("/"))
    first = t.server.wait_for_report(60)
    check("name" in first, f"bridge call on the first load: {first}")
    wid = t.window(program, "VORN")

    started = time.monotonic()
    for kill in range(1, 4):
        kill_web_processes(program.pid)
        answer = t.server.wait_for_report(30)
        check_equal(answer, first, f"bridge answer after kill {kill}")
        check(program.running(), f"the program ended after kill {kill}")

    before = len(loads(t.server))
    kill_web_processes(program.pid)
    program.wait_for_stderr("showing the crash page", 20)
    check(time.monotonic() - started < 60, "the four kills took a minute or more")
    time.sleep(2)
    check_equal(len(loads(t.server)), before, "loads of the page after the fourth kill")
    text = shown_text(t.display, wid)
    check("VORN stopped working" in text and t.server.url("/") in text,
          f"crash page with the address; the window shows: {text!r}")
    check(program.running(), "the program ended after the fourth kill")

    xwindows.key(t.display, wid, "Return")  # the Reload button has the focus
    check_equal(t.server.wait_for_report(30), first, "bridge answer after Reload")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([test_lost_web_process_reloads_then_shows_the_crash_page])
