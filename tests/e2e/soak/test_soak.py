"""Two minutes of the soak run (soak.py; `make soak` runs it for half an
hour): no call lost, answered wrongly or answered twice, every emit heard
once, and the UI process's open descriptors stay where they settled."""

import os
import sys

from harness import check, check_equal, run_tests

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402

SECONDS = 120
WARMUP = 30
# Descriptors come and go with windows, downloads and reloads in flight; a
# leak of one per document would pass this within seconds.
FD_SLACK = 8


def test_two_minutes_of_a_busy_page(t):
    binary = os.environ.get("VORN_TESTGRANTS_BINARY")
    check(binary, "VORN_TESTGRANTS_BINARY is not set")
    soak.serve(t.server)
    program = t.start(binary, {"VORN_DESKTOP_URL": t.server.url("/")})
    totals, errors, samples = soak.soak(t.server, program, SECONDS, 10,
                                        os.path.join(t.env.home, "Downloads"))
    print(soak.summary(totals, errors, samples, WARMUP), flush=True)
    check_equal(errors, [], "errors in the page")
    check(totals["cycles"] >= 20, f"the page kept reloading: {totals['cycles']} documents")
    check(totals["calls"] > 0 and totals["answered"] == totals["calls"],
          f"every call answered: {totals}")
    check_equal((totals["lost"], totals["wrong"], totals["doubled"]), (0, 0, 0),
                "calls lost, answered wrongly, answered twice")
    check_equal(totals["heard"], totals["emitted"], "emits heard")
    check(totals["windows"] > 0 and totals["downloads"] > 0 and totals["menus"] > 0,
          f"windows, downloads and menus came and went: {totals}")
    settled = [s["ui_fds"] for s in samples if s["at"] >= WARMUP]
    check(len(settled) >= 5, f"samples after the warm-up: {settled}")
    check(max(settled) <= settled[0] + FD_SLACK,
          f"the UI process's descriptors stay bounded: {settled}")
    check(program.running(), "the program still runs")


if __name__ == "__main__":
    run_tests([test_two_minutes_of_a_busy_page])
