"""A small test runner: one fresh X session, page server and home per test;
on failure a screenshot, the programs' stderr and the traceback are kept in
the test's output folder."""

import argparse
import os
import shutil
import sys
import tempfile
import time
import traceback

from harness import xwindows
from harness.program import Program, ProgramEnvironment
from harness.server import PageServer
from harness.session_bus import SessionBus
from harness.xsession import XSession


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


class TestContext:
    """What a test function receives.

    t.x        the X session (t.display is its DISPLAY value)
    t.server   a PageServer on http://127.0.0.1:<port> (already serving)
    t.env      a private home for the programs of this test
    t.output   this test's output folder (kept on failure)
    t.session_bus()  a private session bus (programs get none otherwise)
    """

    def __init__(self, args, name, output):
        self.args = args
        self.name = name
        self.output = output
        self.programs = []
        self._closers = []
        self.x = XSession(log_dir=os.path.join(output, "x"))
        self.x.__enter__()
        self._closers.append(self.x.close)
        self.server = PageServer().__enter__()
        self._closers.append(self.server.close)
        self.env = ProgramEnvironment()
        self._closers.append(self.env.cleanup)

    @property
    def display(self):
        return self.x.display

    def temp_dir(self):
        folder = tempfile.mkdtemp(prefix="vorn-e2e-")
        self._closers.append(lambda: shutil.rmtree(folder, ignore_errors=True))
        return folder

    def add_server(self, server):
        """Starts another PageServer (for example an https one) for this test."""
        server.__enter__()
        self._closers.append(server.close)
        return server

    def session_bus(self):
        """Starts a private session bus, stopped with the test."""
        bus = SessionBus()
        self._closers.append(bus.close)
        return bus

    def start(self, executable, extra_env=None, environment=None, drop=()):
        if not executable:
            raise AssertionError("the program under test was not built (no path given)")
        env = Program.build_env(self.display, environment or self.env, extra_env, drop)
        index = len(self.programs)
        program = Program([executable], env,
                          os.path.join(self.output, f"{os.path.basename(executable)}-{index}.stderr"))
        self.programs.append(program)
        return program

    def start_program(self, url=None, extra_env=None, environment=None):
        """Starts vorn-desktop; `url` becomes VORN_DESKTOP_URL (None: unset)."""
        env = dict(extra_env or {})
        if url is not None:
            env["VORN_DESKTOP_URL"] = url
        return self.start(self.args.binary, env, environment)

    def start_driver(self, url, extra_env=None, environment=None):
        """Starts the shell driver on `url` (see tests/e2e/driver)."""
        env = dict(extra_env or {})
        env["VORN_DRIVER_URL"] = url
        return self.start(self.args.driver, env, environment)

    def window(self, program, name="VORN", timeout=30):
        return xwindows.wait_for_window(self.display, name, program.pid, timeout)

    def screenshot(self, filename="screenshot.png"):
        xwindows.screenshot(self.display, os.path.join(self.output, filename))

    def close(self):
        for program in self.programs:
            program.stop()
        for closer in reversed(self._closers):
            try:
                closer()
            except Exception:  # clean-up must not hide the test's own result
                pass


def _parse_args(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.environ.get("VORN_E2E_BINARY"))
    parser.add_argument("--driver", default=os.environ.get("VORN_E2E_DRIVER"))
    parser.add_argument("--output-dir", default=os.path.join(tempfile.gettempdir(), "vorn-e2e"))
    parser.add_argument("-k", dest="only", default=None, help="run tests whose name contains this")
    return parser.parse_args(argv)


def run_tests(tests, argv=None):
    args = _parse_args(sys.argv[1:] if argv is None else argv)
    passed = failed = 0
    for test in tests:
        name = test.__name__
        if args.only and args.only not in name:
            continue
        output = os.path.join(args.output_dir, name)
        shutil.rmtree(output, ignore_errors=True)
        os.makedirs(output, exist_ok=True)
        started = time.monotonic()
        context = None
        try:
            context = TestContext(args, name, output)
            test(context)
        except Exception:
            failed += 1
            details = traceback.format_exc()
            if context:
                context.screenshot()
                for program in context.programs:
                    details += f"\n--- stderr of {program.argv[0]} (pid {program.pid}) ---\n"
                    details += program.stderr_text()
            with open(os.path.join(output, "failure.txt"), "w") as handle:
                handle.write(details)
            print(f"FAIL {name} ({time.monotonic() - started:.1f} s)\n{details}", flush=True)
        else:
            passed += 1
            print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
        finally:
            if context:
                context.close()
    print(f"{passed} passed, {failed} failed", flush=True)
    return sys.exit(1 if failed or not passed else 0)
