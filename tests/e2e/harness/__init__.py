"""End-to-end test harness: an X session (or a headless Weston), a page server on 127.0.0.1, a
runner for the program under test, X window and process helpers and a small
test runner.

Python standard library only. A test script looks like:

    from harness import run_tests

    def test_something(t):
        t.server.add_page("/", "<script>report({ok: true})</script>")
        program = t.start_program(t.server.url("/"))
        assert t.server.wait_for_report(30)["ok"] is True

    if __name__ == "__main__":
        run_tests([test_something])
"""

from harness.program import Program, ProgramEnvironment
from harness.runner import TestContext, run_tests, check, check_equal
from harness.server import PageServer, REPORT_SCRIPT
from harness.tls import make_self_signed_certificate
from harness.wlsession import WaylandSession
from harness.xsession import XSession
from harness import xwindows

__all__ = [
    "Program", "ProgramEnvironment", "TestContext", "run_tests", "check", "check_equal",
    "PageServer", "REPORT_SCRIPT", "make_self_signed_certificate", "WaylandSession", "XSession",
    "xwindows",
]
