"""The theme pages see follows the desktop's: `theme`, kovra://theme-changed
and the page's prefers-color-scheme agree, whether the dark variant comes
from GTK_THEME or from the desktop's colour-scheme setting, changed while
the program runs."""

import os
import shutil
import subprocess

from harness import check_equal, run_tests

PAGE = """<!doctype html><script>
(async function () {
  const current = window.__KOVRA__.window.getCurrentWindow();
  const state = async () => ({theme: await current.theme(),
                              dark: matchMedia('(prefers-color-scheme: dark)').matches});
  await current.listen('kovra://theme-changed', async (event) => {
    report({changed: event.payload, ...(await state())});
  });
  report({start: true, ...(await state())});
})();
</script>"""


def start(t, env):
    t.server.add_page("/", PAGE)
    t.start_program(t.server.url("/"), env)
    return t.server.wait_for_report(60, lambda r: "start" in r)


def test_gtk_theme_variant_decides(t):
    for theme, expected in [("Adwaita:dark", "dark"), ("Adwaita", "light")]:
        seen = start(t, {"GTK_THEME": theme})
        check_equal((seen["theme"], seen["dark"]), (expected, expected == "dark"),
                    f"theme and prefers-color-scheme under GTK_THEME={theme}")
        for program in t.programs:
            program.stop()


def test_desktop_colour_scheme_followed_while_running(t):
    bus = t.session_bus()
    bus.set_activation_environment(t.env.vars)
    # The desktop's settings in the test's own configuration folder, written
    # through the settings service on the test's bus.
    env = {**bus.env, "GSETTINGS_BACKEND": "dconf", "GTK_THEME": None}
    seen = start(t, env)
    check_equal((seen["theme"], seen["dark"]), ("light", False), "light at first")

    def set_scheme(value):
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "color-scheme", value],
                       check=True, env={**os.environ, **t.env.vars, **bus.env,
                                        "GSETTINGS_BACKEND": "dconf"})

    for value, expected in [("prefer-dark", "dark"), ("default", "light"),
                            ("prefer-dark", "dark"), ("prefer-light", "light")]:
        set_scheme(value)
        seen = t.server.wait_for_report(20, lambda r: "changed" in r)
        check_equal(seen, {"changed": expected, "theme": expected, "dark": expected == "dark"},
                    f"after color-scheme {value}")


class SettingsPortal:
    """The stand-in settings portal (settings_portal.cpp) on a test bus."""

    def __init__(self, bus, colour_scheme):
        program = os.environ.get("VORN_SETTINGS_PORTAL")
        if not program:
            raise AssertionError("VORN_SETTINGS_PORTAL names no helper (run through ctest)")
        self.process = subprocess.Popen([program, str(colour_scheme)],
                                        env={**os.environ, **bus.env}, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def __enter__(self):
        if b'"ready"' not in self.process.stdout.readline():
            raise RuntimeError("the settings portal did not start")
        return self

    def set_colour_scheme(self, value):
        self.process.stdin.write(f"color-scheme {value}\n".encode())
        self.process.stdin.flush()

    def close(self):
        self.process.stdin.close()
        self.process.wait(10)


def data_folder_without_interface_settings(t):
    """A data folder whose settings schemas are the system's but GNOME's
    interface settings, so a program started on it asks the portal."""
    folder = t.temp_dir()
    schemas = os.path.join(folder, "glib-2.0", "schemas")
    os.makedirs(schemas)
    system = "/usr/share/glib-2.0/schemas"
    for name in os.listdir(system):
        if name.endswith((".xml", ".override")) and not name.startswith(
                "org.gnome.desktop.interface."):
            shutil.copy(os.path.join(system, name), schemas)
    subprocess.run(["glib-compile-schemas", schemas], check=True, capture_output=True)
    return folder


def test_settings_portal_followed_without_gnome_settings(t):
    bus = t.session_bus()
    portal = t.add_server(SettingsPortal(bus, 1))
    env = {**bus.env, "XDG_DATA_DIRS": data_folder_without_interface_settings(t),
           "GSETTINGS_BACKEND": "memory", "GTK_THEME": None}
    t.server.add_page("/", PAGE)
    t.start_program(t.server.url("/"), env)
    seen = t.server.wait_for_report(60, lambda r: r.get("theme") == "dark")
    check_equal(seen["dark"], True, "the portal's dark preference reached the page")
    for value, expected in [(2, "light"), (1, "dark"), (0, "light")]:
        portal.set_colour_scheme(value)
        seen = t.server.wait_for_report(20, lambda r: "changed" in r)
        check_equal(seen, {"changed": expected, "theme": expected, "dark": expected == "dark"},
                    f"after the portal's color-scheme {value}")


if __name__ == "__main__":
    run_tests([test_gtk_theme_variant_decides, test_desktop_colour_scheme_followed_while_running,
               test_settings_portal_followed_without_gnome_settings])
