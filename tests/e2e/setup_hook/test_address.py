"""Which address the main window opens, the "opening" line, and the fatal
report for addresses that do not parse."""

import os
import signal
import time

from harness import check, check_equal, run_tests, xwindows
from offline import start_offline

CLOUD_HOST = os.environ.get("VORN_E2E_CLOUD_HOST", "cloud.vorn.app")
OPENING = "[VORN desktop] opening "
SETUP_FAILED = "Failed to setup app: error encountered during setup hook: "


def test_blank_values_open_the_default_address(t):
    expected = f"{OPENING}https://{CLOUD_HOST}\n"
    for value in (None, "", " \t\n ", "\u00a0", "\u3000", "\u00a0 \u3000\u2028"):
        program = start_offline(t, value)
        program.wait_for_stderr(expected, timeout=60)
        wid = t.window(program, "VORN", timeout=60)
        check(wid > 0, "main window opened")
        check_equal(program.stderr_text().count(OPENING), 1, f"opening lines for {value!r}")
        program.stop()


def test_address_is_trimmed_before_it_is_opened(t):
    for path in ("/app", "/", "/q"):
        t.server.add_page(path, "<script>report({href: location.href})</script>")
    origin = t.server.origin
    cases = [
        # value, logged address text, address the page was loaded from
        (f"  {origin}/app/ \u3000", f"{origin}/app", f"{origin}/app"),
        (f"{origin}///", origin, f"{origin}/"),
        (f"{origin}/q?x=a/", f"{origin}/q?x=a", f"{origin}/q?x=a"),
    ]
    for value, text, href in cases:
        program = t.start_program(value)
        report = t.server.wait_for_report(60)
        check_equal(report["href"], href, f"loaded address for {value!r}")
        check(f"{OPENING}{text}\n" in program.stderr_text(),
              f"opening line for {value!r}: {program.stderr_text()!r}")
        program.stop()
    # The trailing slash of the query never reached the server.
    check_equal([r[1] for r in t.server.requests_for("/q")], ["/q?x=a"], "query requests")


def test_bad_addresses_abort_without_a_window(t):
    cases = [
        ("///", "bad desktop url : relative URL without a base"),
        ("example.test", "bad desktop url example.test: relative URL without a base"),
        ("https://127.0.0.1:99999", "bad desktop url https://127.0.0.1:99999: invalid port number"),
    ]
    for value, error in cases:
        program = start_offline(t, value)
        deadline = time.monotonic() + 60
        while program.running() and time.monotonic() < deadline:
            check(not xwindows.search(t.display, pid=program.pid),
                  f"a window appeared for {value!r}")
            time.sleep(0.05)
        check(not program.running(), f"still running for {value!r}")
        check_equal(program.exit_signal, signal.SIGABRT, f"end of the run for {value!r}")
        stderr = program.stderr_text()
        check("fatal error on thread 'main' at " in stderr, f"report names the thread: {stderr!r}")
        check(stderr.rstrip("\n").endswith(": " + SETUP_FAILED + error),
              f"report for {value!r}: {stderr!r}")
        check(OPENING not in stderr, f"nothing opened for {value!r}")


if __name__ == "__main__":
    run_tests([
        test_blank_values_open_the_default_address,
        test_address_is_trimmed_before_it_is_opened,
        test_bad_addresses_abort_without_a_window,
    ])
