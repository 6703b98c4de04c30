"""An address where nothing listens: the unreachable page names it and the
reason, the shell tries again by itself (5 s, then 10 s, ...), "Try again"
tries at once, and once a server listens the real page replaces the
built-in one without anyone touching it."""

import socket
import time

from harness import PageServer, check, run_tests, xwindows
from page_text import shown_text

PAGE = """<!doctype html><script>
window.__KOVRA_INTERNALS__.invoke('plugin:app|name', {})
  .then(function (name) { report({name: name}); },
        function (error) { report({error: String(error)}); });
</script><p>the real page</p>"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_failures(program, address, count, timeout):
    """Waits until stderr holds `count` failures to reach `address`; returns
    the time it took."""
    started = time.monotonic()
    line = f"cannot reach {address}:"
    while time.monotonic() - started < timeout:
        if program.stderr_text().count(line) >= count:
            return time.monotonic() - started
        time.sleep(0.05)
    raise AssertionError(f"{count} failures for {address} not seen; stderr:\n"
                         f"{program.stderr_text()}")


def test_unreachable_address_shows_the_page_and_retries(t):
    port = free_port()
    address = f"http://127.0.0.1:{port}/"
    program = t.start_program(address)
    wait_for_failures(program, address, 1, 60)
    wid = t.window(program, "VORN")
    text = shown_text(t.display, wid)
    check(address in text and "The server refused the connection." in text,
          f"unreachable page with address and reason; the window shows: {text!r}")
    check("Try again" in text, f"no Try again button in {text!r}")

    # The retry 5 s after the first failure; the next pause is 10 s.
    waited = wait_for_failures(program, address, 2, 15)
    check(waited > 2, f"the first retry came after only {waited:.1f} s")
    # "Try again" does not wait for the 10 s pause.
    time.sleep(1)  # the page of the second failure is shown by now
    xwindows.key(t.display, wid, "Return")
    waited = wait_for_failures(program, address, 3, 15)
    check(waited < 6, f"Try again took {waited:.1f} s")

    # Nothing is pressed from here on: the timer's retry finds the server.
    server = t.add_server(PageServer(port=port))
    server.add_page("/", PAGE)
    report = server.wait_for_report(40)
    check("name" in report, f"the real page's bridge call: {report}")
    check(program.running(), "the program ended")
    text = shown_text(t.display, wid)
    check("the real page" in text, f"the window shows: {text!r}")


if __name__ == "__main__":
    run_tests([test_unreachable_address_shows_the_page_and_retries])
