"""A small test runner: one fresh display session (Xvfb, or headless Weston
with --session wayland), page server and home per test; on failure a
screenshot (X only), the programs' stderr and the traceback are kept in the
test's output folder."""

import argparse
import os
import shutil
import sys
import tempfile
import time
import traceback

from harness import processes, xwindows
from harness.program import Program, ProgramEnvironment
from harness.server import PageServer
from harness.session_bus import SessionBus
from harness.wlsession import WaylandSession
from harness.xsession import XSession

# Why checks that need X are skipped under Weston.
NO_X_UNDER_WESTON = "headless Weston has no seat, and xdotool, xprop and xwininfo speak X only"


class Skipped(Exception):
    """A whole test that cannot run in this session; its message says why."""


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


class TestContext:
    """What a test function receives.

    t.session  the display session: Xvfb with openbox, or headless Weston
    t.x        the X session, None under Weston (t.display is its DISPLAY)
    t.wayland  True under Weston
    t.server   a PageServer on http://127.0.0.1:<port> (already serving)
    t.env      a private home for the programs of this test
    t.output   this test's output folder (kept on failure)
    t.session_bus()  a private session bus (programs get none otherwise)
    t.x_only(what)   False (and a skip line) where a check needs X
    t.needs_x(what)  skips the whole test under Weston
    t.skip(reason)   ends the test as skipped

    Every process a test starts must have ended once the test is closed;
    run_tests fails a test that leaves one running.
    """

    def __init__(self, args, name, output, wayland_scale=1):
        self.args = args
        self.name = name
        self.output = output
        self.programs = []
        self.skipped_checks = []
        self._closers = []
        if args.session == "wayland":
            self.session = WaylandSession(scale=wayland_scale,
                                          log_dir=os.path.join(output, "weston"))
        else:
            self.session = XSession(log_dir=os.path.join(output, "x"))
        self.session.__enter__()
        self._closers.append(self.session.close)
        self.x = self.session if self.session.kind == "x11" else None
        self.server = PageServer().__enter__()
        self._closers.append(self.server.close)
        self.env = ProgramEnvironment()
        self._closers.append(self.env.cleanup)

    @property
    def wayland(self):
        return self.session.kind == "wayland"

    def x_only(self, what, why=NO_X_UNDER_WESTON):
        """True under X. Under Weston a check that needs X input or X tools
        cannot run: prints a skip line naming it and answers False."""
        if not self.wayland:
            return True
        self.skipped_checks.append(what)
        print(f"SKIP check in {self.name}: {what} ({why})", flush=True)
        return False

    def needs_x(self, what):
        """Ends a test that cannot run without X as skipped under Weston."""
        if self.wayland:
            raise Skipped(f"{what} ({NO_X_UNDER_WESTON})")

    def skip(self, reason):
        raise Skipped(reason)

    @property
    def display(self):
        return self.x.display if self.x else None

    def temp_dir(self):
        folder = tempfile.mkdtemp(prefix="vorn-e2e-")
        self._closers.append(lambda: shutil.rmtree(folder, ignore_errors=True))
        return folder

    def add_server(self, server):
        """Starts another PageServer (for example an https one) for this test."""
        server.__enter__()
        self._closers.append(server.close)
        return server

    def session_bus(self, environment=None):
        """Starts a private session bus, stopped with the test. The services
        it starts (the accessibility bus among them) run on this test's
        display with the home and runtime folder of `environment` (the
        test's own by default), so nothing of theirs reaches another run."""
        bus = SessionBus(Program.build_env(self.session, environment or self.env))
        self._closers.append(bus.close)
        return bus

    def start(self, executable, extra_env=None, environment=None, drop=(), args=()):
        if not executable:
            raise AssertionError("the program under test was not built (no path given)")
        env = Program.build_env(self.session, environment or self.env, extra_env, drop)
        index = len(self.programs)
        program = Program([executable] + list(args), env,
                          os.path.join(self.output, f"{os.path.basename(executable)}-{index}.stderr"))
        self.programs.append(program)
        return program

    def start_program(self, url=None, extra_env=None, environment=None, args=()):
        """Starts vorn-desktop with `args`; `url` becomes VORN_DESKTOP_URL (None: unset)."""
        env = dict(extra_env or {})
        if url is not None:
            env["VORN_DESKTOP_URL"] = url
        return self.start(self.args.binary, env, environment, args=args)

    def start_driver(self, url, extra_env=None, environment=None):
        """Starts the shell driver on `url` (see tests/e2e/driver)."""
        env = dict(extra_env or {})
        env["VORN_DRIVER_URL"] = url
        return self.start(self.args.driver, env, environment)

    def window(self, program, name="VORN", timeout=30):
        """The X window's id; None under Weston, whose windows cannot be
        seen from outside."""
        if self.wayland:
            return None
        return xwindows.wait_for_window(self.display, name, program.pid, timeout)

    def screenshot(self, filename="screenshot.png"):
        if self.x:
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
    parser.add_argument("--session", choices=("x11", "wayland"),
                        default=os.environ.get("VORN_E2E_SESSION", "x11"),
                        help="the display session each test runs in")
    parser.add_argument("-k", dest="only", default=None, help="run tests whose name contains this")
    return parser.parse_args(argv)


def _leftover_failure():
    """Fails when a process the test started outlived it (and ends it)."""
    leftovers = processes.end_leftovers()
    if not leftovers:
        return None
    listed = "\n".join(f"  {pid} {args}" for pid, args in leftovers)
    return f"processes started by the test were still running after it (killed now):\n{listed}\n"


def run_tests(tests, argv=None):
    args = _parse_args(sys.argv[1:] if argv is None else argv)
    processes.adopt_orphans()
    passed = failed = skipped = 0
    for test in tests:
        name = test.__name__
        if args.only and args.only not in name:
            continue
        output = os.path.join(args.output_dir, name)
        shutil.rmtree(output, ignore_errors=True)
        os.makedirs(output, exist_ok=True)
        started = time.monotonic()
        context = None
        details = None
        skip = None
        try:
            # A test sets `wayland_scale` for an output of that scale under Weston.
            context = TestContext(args, name, output, getattr(test, "wayland_scale", 1))
            test(context)
        except Skipped as reason:
            skip = reason
        except Exception:
            details = traceback.format_exc()
            if context:
                context.screenshot()
                for program in context.programs:
                    details += f"\n--- stderr of {program.argv[0]} (pid {program.pid}) ---\n"
                    details += program.stderr_text()
        finally:
            if context:
                context.close()
        leftovers = _leftover_failure()
        if leftovers:
            details = (details or "") + leftovers
        if details:
            failed += 1
            with open(os.path.join(output, "failure.txt"), "w") as handle:
                handle.write(details)
            print(f"FAIL {name} ({time.monotonic() - started:.1f} s)\n{details}", flush=True)
        elif skip is not None:
            skipped += 1
            print(f"SKIP {name}: {skip}", flush=True)
        else:
            passed += 1
            partly = ""
            if context.skipped_checks:
                partly = f", {len(context.skipped_checks)} check(s) skipped"
            print(f"PASS {name} ({time.monotonic() - started:.1f} s{partly})", flush=True)
    print(f"{passed} passed, {failed} failed, {skipped} skipped ({args.session})", flush=True)
    return sys.exit(1 if failed or not passed else 0)
