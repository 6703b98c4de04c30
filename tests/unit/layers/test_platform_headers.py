"""The platform-header check, on small trees made for each case."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[3] / "scripts" / "check-platform-headers"
BACKEND_CMAKE = "add_library(vorn_shell_backend ALIAS vorn_shell_demo)\n"


def run_check(files: dict[str, str]) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class PlatformHeaderCheck(unittest.TestCase):
    def test_platform_includes_outside_a_backend_fail_with_their_place(self):
        cases = [
            ("src/bridge/a.cpp", "#include <webkit2/webkit2.h>"),
            ("src/support/b.h", '#  include "glib.h"'),
            ("src/shell/c.cpp", "#include <gio/gio.h>"),
            ("src/shell/menu/d.cpp", "#include <gtk/gtk.h>"),
            ("src/app/e.cpp", "#include <libsoup/soup.h>"),
            ("src/config/f.cpp", "#include <jsc/jsc.h>"),
            ("tests/unit/g_test.cpp", "#include <gdk/gdk.h>"),
            ("tests/fakes/h.h", "#include <glib-object.h>"),
            ("src/main.cpp", '#include "shell/demo/demo_shell.h"'),
            ("src/app/i.mm", "#import <Cocoa/Cocoa.h>"),
        ]
        for name, line in cases:
            with self.subTest(name=name):
                result = run_check({
                    "src/shell/demo/CMakeLists.txt": BACKEND_CMAKE,
                    name: "// x\n" + line + "\n",
                })
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(f"{name}:2:", result.stdout)

    def test_a_backend_folder_and_neutral_includes_pass(self):
        result = run_check({
            "src/shell/demo/CMakeLists.txt": BACKEND_CMAKE,
            "src/shell/demo/window.cpp": "#include <gtk/gtk.h>\n#include <webkit2/webkit2.h>\n",
            "src/shell/demo/sub/x.cpp": "#include <glib.h>\n",
            "src/shell/shell.h": '#include "shell/types.h"\n#include <string>\n',
            "src/bridge/a.cpp": '#include "bridge/glib_like.h"\n#include <gtest/gtest.h>\n',
            "tests/e2e/driver.cpp": "#include <gtk/gtk.h>\n",
            "bench/b.cpp": "#include <webkit2/webkit2.h>\n",
        })
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_a_folder_is_a_backend_only_when_it_makes_the_backend_library(self):
        result = run_check({
            "src/shell/menu/CMakeLists.txt": "target_sources(vorn_shell PRIVATE m.cpp)\n",
            "src/shell/menu/m.cpp": "#include <gtk/gtk.h>\n",
        })
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/shell/menu/m.cpp:1:", result.stdout)


if __name__ == "__main__":
    unittest.main()
