"""A program's accessibility tree as a screen reader reads it: through
AT-SPI on the test's session bus, by harness/atspi_reader.py run apart (it
joins the bus named in its environment when it starts)."""

import json
import os
import subprocess
import time

READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_reader.py")
# Debian's python3-pyatspi installs for the system's interpreter.
SYSTEM_PYTHON = "/usr/bin/python3"


def find(node, role, name=None):
    """The first node of `role` (and `name`, if given) in a tree, or None."""
    if node is None:
        return None
    if node["role"] == role and (name is None or node["name"] == name):
        return node
    for child in node["children"]:
        found = find(child, role, name)
        if found is not None:
            return found
    return None


class AccessibilityReader:
    def __init__(self, display, bus):
        self.env = dict(os.environ, **bus.env)
        if display:
            self.env["DISPLAY"] = display

    def _run(self, *args):
        result = subprocess.run([SYSTEM_PYTHON, READER] + [str(a) for a in args], env=self.env,
                                capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise AssertionError(f"the AT-SPI reader failed:\n{result.stderr}")
        return json.loads(result.stdout)

    def tree(self, pid):
        """The application's tree, or None while the registry does not list it."""
        return self._run("tree", pid)

    def act(self, pid, role, name, action):
        """Runs `action` of the first node of that role and name."""
        return self._run("do", pid, role, name, action)

    def wait_for(self, pid, predicate, what, timeout=30):
        """The tree once `predicate` holds for it."""
        deadline = time.monotonic() + timeout
        while True:
            tree = self.tree(pid)
            if tree is not None and predicate(tree):
                return tree
            if time.monotonic() > deadline:
                raise AssertionError(f"the accessibility tree never showed {what}: {tree}")
            time.sleep(0.5)
