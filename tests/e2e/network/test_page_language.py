"""The language pages are told: navigator.language and Accept-Language follow
the locale, and locales that name no language (C, POSIX) give US English."""

import os
import subprocess

from harness import check_equal, run_tests

PAGE = "<script>report({language: navigator.language, languages: navigator.languages})</script>"

# The locale variables the machine may carry; each run sets its own.
LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG")


def run_with_locale(t, settings):
    t.server.add_page("/", PAGE)
    env = {name: None for name in LOCALE_VARIABLES}
    env.update(settings)
    t.start_program(t.server.url("/"), env)
    seen = t.server.wait_for_report(60)
    accept = [headers.get("Accept-Language") for method, path, headers in t.server.requests_for("/")
              if path == "/"]
    return seen, accept


def test_locales_without_a_language_give_us_english(t):
    for settings in ({"LANG": "C.UTF-8"}, {"LC_ALL": "POSIX"}, {}):
        seen, accept = run_with_locale(t, settings)
        check_equal(seen, {"language": "en-US", "languages": ["en-US"]}, f"page under {settings}")
        check_equal(accept[-1:], ["en-US"], f"Accept-Language under {settings}")
        for program in t.programs:
            program.stop()


def test_a_real_locale_passes_through(t):
    # A German locale compiled into a folder of the test's own, so the
    # machine needs none installed.
    locales = t.temp_dir()
    subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                    os.path.join(locales, "de_DE.UTF-8")], check=True, capture_output=True)
    seen, accept = run_with_locale(t, {"LANG": "de_DE.UTF-8", "LOCPATH": locales})
    check_equal(seen["language"], "de-DE", "navigator.language")
    check_equal(accept[-1:][0].split(",")[0], "de-DE", f"first Accept-Language of {accept}")


if __name__ == "__main__":
    run_tests([test_locales_without_a_language_give_us_english, test_a_real_locale_passes_through])
