"""SIGTERM, SIGINT and SIGHUP end the program as Quit does: status 0, and
site data a page wrote just before is there on the next start."""

import signal

from harness import ProgramEnvironment, check_equal, run_tests

PAGE = """<!doctype html><script>
const before = localStorage.getItem('note');
const run = new URLSearchParams(location.search).get('run');
localStorage.setItem('note', 'written by run ' + run);
report({run: run, before: before});
</script>"""


def test_each_session_signal_ends_with_status_0_and_keeps_site_data(t):
    t.server.add_page("/", PAGE)
    home = ProgramEnvironment()
    try:
        previous = None
        for run, sig in enumerate([signal.SIGTERM, signal.SIGINT, signal.SIGHUP]):
            program = t.start_program(t.server.url(f"/?run={run}"), environment=home)
            report = t.server.wait_for_report(60, lambda r: r.get("run") == str(run))
            check_equal(report["before"], previous, f"localStorage at the start of run {run}")
            program.process.send_signal(sig)
            check_equal(program.wait(20), 0, f"exit status after {sig.name}")
            previous = f"written by run {run}"
        program = t.start_program(t.server.url("/?run=last"), environment=home)
        report = t.server.wait_for_report(60, lambda r: r.get("run") == "last")
        check_equal(report["before"], previous, "localStorage after the last signal")
        program.process.send_signal(signal.SIGTERM)
        check_equal(program.wait(20), 0, "exit status of the last run")
    finally:
        home.cleanup()


if __name__ == "__main__":
    run_tests([test_each_session_signal_ends_with_status_0_and_keeps_site_data])
