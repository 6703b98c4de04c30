"""Starts vorn-desktop in a network namespace of its own, so that runs which
open the built-in cloud address send nothing beyond this machine. The X
server is still reached through its socket file."""

import os

from harness.program import Program


def start_offline(t, value):
    """Runs the program with VORN_DESKTOP_URL = `value` (None: unset)."""
    if not t.args.binary:
        raise AssertionError("the program under test was not built (no path given)")
    # As root a plain network namespace will do; otherwise map the user too.
    unshare = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-rn"]
    env = Program.build_env(t.session, t.env, {"VORN_DESKTOP_URL": value})
    index = len(t.programs)
    program = Program(unshare + [t.args.binary], env,
                      os.path.join(t.output, f"offline-{index}.stderr"))
    t.programs.append(program)
    return program
