"""The Debian package: its files and their modes, its control fields, the
desktop entry, AppStream metadata and lintian verdict, and the packaged
program's arguments. On CI (CI=true, as root) it is installed with dpkg,
run under Xvfb against a local page, and purged."""

import glob
import json
import os
import re
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree

from harness import check, check_equal, run_tests, xwindows

VERSION = os.environ["VORN_PACKAGE_VERSION"]
ICON_SOURCES = os.environ["VORN_ICON_SOURCES"]
APP_ID = "app.vorn.desktop"
ICON_SIZES = [32, 48, 64, 128, 256, 512]
# Committed icons that are the same scaling of the same master.
COMMITTED_ICONS = {32: "32x32.png", 128: "128x128.png", 256: "128x128@2x.png"}

DIRECTORIES = [
    "usr", "usr/bin", "usr/share", "usr/share/applications", "usr/share/doc",
    "usr/share/doc/vorn-desktop", "usr/share/icons", "usr/share/icons/hicolor",
    "usr/share/metainfo", "usr/share/vorn-desktop", "usr/share/vorn-desktop/types",
    "usr/share/man", "usr/share/man/man1",
] + [p for s in ICON_SIZES for p in (f"usr/share/icons/hicolor/{s}x{s}",
                                      f"usr/share/icons/hicolor/{s}x{s}/apps")]
FILES = {
    "usr/bin/vorn-desktop": 0o755,
    f"usr/share/applications/{APP_ID}.desktop": 0o644,
    f"usr/share/metainfo/{APP_ID}.metainfo.xml": 0o644,
    "usr/share/doc/vorn-desktop/copyright": 0o644,
    "usr/share/doc/vorn-desktop/changelog.gz": 0o644,
    "usr/share/man/man1/vorn-desktop.1.gz": 0o644,
    # The page API's declarations, for page developers.
    "usr/share/vorn-desktop/types/kovra-api.d.ts": 0o644,
    **{f"usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png": 0o644 for s in ICON_SIZES},
}


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


def the_package():
    arch = run(["dpkg", "--print-architecture"], check=True).stdout.strip()
    path = os.path.join(os.environ["VORN_PACKAGE_DIR"], f"vorn-desktop_{VERSION}_{arch}.deb")
    check(os.path.isfile(path), f"no package at {path}")
    return path


def extracted(t):
    root = t.temp_dir()
    subprocess.run(["dpkg", "-x", the_package(), root], check=True)
    return root


def test_file_list_and_modes(t):
    listing = run(["dpkg-deb", "-c", the_package()], check=True).stdout.splitlines()
    entries = {}
    for line in listing:
        mode, owner, _size, _day, _time, name = line.split(None, 5)
        entries[name.removeprefix("./").rstrip("/")] = (mode, owner)
    entries.pop("", None)
    check_equal(sorted(entries), sorted(DIRECTORIES + list(FILES)), "files in the package")
    for name, (mode, owner) in entries.items():
        check_equal(owner, "root/root", f"owner of {name}")
        want = "drwxr-xr-x" if name in DIRECTORIES else (
            "-rwxr-xr-x" if FILES[name] == 0o755 else "-rw-r--r--")
        check_equal(mode, want, f"mode of {name}")

    root = extracted(t)
    for name, mode in FILES.items():
        check_equal(os.stat(os.path.join(root, name)).st_mode & 0o7777, mode, f"extracted {name}")
    check_equal(os.listdir(os.path.join(root, "usr/share/vorn-desktop")), ["types"],
                "resource folder")
    for size in ICON_SIZES:
        icon = os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
        shape = run(["identify", "-format", "%w %h %[channels]", icon], check=True).stdout
        check_equal(shape, f"{size} {size} srgba", f"{size} px icon")
        if size in COMMITTED_ICONS:
            with open(icon, "rb") as shipped, \
                    open(os.path.join(ICON_SOURCES, COMMITTED_ICONS[size]), "rb") as source:
                check(shipped.read() == source.read(),
                      f"{size} px icon differs from icons/{COMMITTED_ICONS[size]}")
    file_type = run(["file", "-b", os.path.join(root, "usr/bin/vorn-desktop")]).stdout
    check("ELF" in file_type and "stripped" in file_type and "not stripped" not in file_type,
          f"program is not a stripped ELF file: {file_type}")


def test_control_fields(t):
    package = the_package()
    fields = {}
    for name in ("Package", "Version", "Architecture", "Depends", "Installed-Size",
                 "Maintainer", "Description"):
        fields[name] = run(["dpkg-deb", "-f", package, name], check=True).stdout.strip()
    check_equal(fields["Package"], "vorn-desktop", "Package")
    check_equal(fields["Version"], VERSION, "Version")
    check_equal(fields["Architecture"],
                run(["dpkg", "--print-architecture"]).stdout.strip(), "Architecture")
    # Computed from the binary: the libraries it links, with versions.
    depends = [d.strip() for d in fields["Depends"].split(",")]
    for library in ("libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libbrotli1",
                    "libstdc++6"):
        check(any(re.fullmatch(rf"{re.escape(library)} \(>= [^)]+\)", d) for d in depends),
              f"Depends lacks a versioned {library}: {fields['Depends']}")
    summary, _, extended = fields["Description"].partition("\n")
    check(summary and extended.strip(), f"Description without summary or body: {fields}")
    print(f"package {os.path.basename(package)}: {os.path.getsize(package)} bytes, "
          f"Installed-Size {fields['Installed-Size']} KiB", flush=True)


def test_desktop_entry_and_metainfo_validate(t):
    root = extracted(t)
    desktop = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
    result = run(["desktop-file-validate", desktop])
    check_equal((result.returncode, result.stdout + result.stderr), (0, ""),
                "desktop-file-validate")
    entry = dict(line.split("=", 1) for line in open(desktop).read().splitlines() if "=" in line)
    for key, want in (("Exec", "vorn-desktop %u"), ("Icon", APP_ID), ("X-VORN-Version", VERSION),
                      ("StartupWMClass", APP_ID), ("StartupNotify", "true"),
                      ("MimeType", "x-scheme-handler/vorn;")):
        check_equal(entry.get(key), want, f"desktop entry {key}")

    metainfo = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
    result = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    check_equal(result.returncode, 0, f"appstreamcli validate:\n{result.stdout}{result.stderr}")
    component = ElementTree.parse(metainfo).getroot()
    check_equal(component.findtext("id"), APP_ID, "AppStream id")
    check_equal(component.find("launchable").text, f"{APP_ID}.desktop", "AppStream launchable")
    check_equal([r.get("version") for r in component.iter("release")], [VERSION],
                "AppStream releases")


def test_lintian_reports_no_error(t):
    result = run(["lintian", "--no-cfg", "--display-info", the_package()])
    print(result.stdout, end="", flush=True)
    errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
    check_equal(errors, [], "lintian errors")
    check_equal(result.returncode, 0, f"lintian exit status ({result.stderr})")


def test_arguments_without_display(t):
    program = os.path.join(extracted(t), "usr/bin/vorn-desktop")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    usage = "Usage: vorn-desktop [--help | --version | LINK]\n"
    cases = [
        (["--version"], 0, f"VORN {VERSION}\n", ""),
        (["--help"], 0, None, ""),
        (["--verbose"], 2, "", "vorn-desktop: unexpected argument '--verbose'\n" + usage),
        (["https://example.com"], 2, "",
         "vorn-desktop: unexpected argument 'https://example.com'\n" + usage),
        (["--version", "--help"], 2, "", "vorn-desktop: unexpected argument '--help'\n" + usage),
    ]
    for arguments, status, stdout, stderr in cases:
        result = run([program] + arguments, env=env, timeout=20)
        check_equal(result.returncode, status, f"status of {arguments}")
        check_equal(result.stderr, stderr, f"stderr of {arguments}")
        if stdout is not None:
            check_equal(result.stdout, stdout, f"stdout of {arguments}")
        else:
            check(result.stdout.startswith(usage) and "VORN_DESKTOP_URL" in result.stdout
                  and "VORN_CLOUD_HOST" in result.stdout, f"help text: {result.stdout!r}")


def window_property(display, wid, name, form=""):
    argv = ["xprop", "-id", str(wid), "-notype"] + ([form] if form else []) + [name]
    return run(argv, env=dict(os.environ, DISPLAY=display), check=True).stdout


def test_window_matches_the_desktop_files(t):
    root = extracted(t)
    t.server.add_page("/", "<!doctype html><title>page</title>")
    program = t.start(os.path.join(root, "usr/bin/vorn-desktop"),
                      {"VORN_DESKTOP_URL": t.server.url("/")})
    wid = t.window(program, "VORN")
    entry = dict(line.split("=", 1) for line in
                 open(os.path.join(root, f"usr/share/applications/{APP_ID}.desktop"))
                 .read().splitlines() if "=" in line)
    wm_class = re.findall(r'"([^"]*)"', window_property(t.display, wid, "WM_CLASS"))
    check_equal(wm_class[1], entry["StartupWMClass"], "window class against StartupWMClass")
    check_equal(wm_class, [APP_ID, APP_ID], "WM_CLASS names the application id")

    # _NET_WM_ICON: width, height, then one ARGB cardinal per pixel.
    values = [int(v) for v in re.findall(r"\d+", window_property(
        t.display, wid, "_NET_WM_ICON", "32c").split("=", 1)[1])]
    check_equal(values[:2], [32, 32], "window icon size")
    icon = os.path.join(root, f"usr/share/icons/hicolor/32x32/apps/{APP_ID}.png")
    rgba = subprocess.run(["convert", icon, "-depth", "8", "rgba:-"],
                          capture_output=True, check=True).stdout
    shipped = [(a << 24) | (r << 16) | (g << 8) | b
               for r, g, b, a in zip(*(iter(rgba),) * 4)]
    check_equal(len(values) - 2, len(shipped), "window icon pixel count")
    check(values[2:] == shipped, "window icon pixels differ from the 32 px hicolor icon")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


PACKAGED_CALLS_PAGE = """<!doctype html><script>
(async () => {
  const out = {};
  for (const [key, cmd, args] of CALLS) {
    try { out[key] = await window.__KOVRA_INTERNALS__.invoke(cmd, args); }
    catch (e) { out[key] = {err: String(e)}; }
  }
  report(out);
})();
</script>"""


def test_installed_package_runs_and_purges(t):
    package = the_package()
    listing = run(["dpkg-deb", "-c", package], check=True).stdout.splitlines()
    paths = ["/" + line.split(None, 5)[5].removeprefix("./").rstrip("/") for line in listing]
    installed_files = [p for p in paths if p.removeprefix("/") in FILES]
    check(all(not os.path.exists(p) for p in installed_files),
          "files of the package exist before installing it")
    subprocess.run(["dpkg", "-i", package], check=True, capture_output=True)
    try:
        calls = [["bundle", "plugin:app|bundle_type", {}],
                 ["version", "plugin:app|version", {}],
                 ["resources", "plugin:path|resolve_directory", {"directory": 11}]]
        t.server.add_page("/", PACKAGED_CALLS_PAGE.replace("CALLS", json.dumps(calls)))
        env = {"VORN_DESKTOP_URL": t.server.url("/")}
        program = t.start("/usr/bin/vorn-desktop", env)
        report = t.server.wait_for_report(60, lambda r: "bundle" in r)
        check_equal(report, {"bundle": "deb", "version": VERSION,
                             "resources": "/usr/share/vorn-desktop"}, "packaged answers")
        check(os.path.isdir(report["resources"]), "the resource folder is not installed")
        xwindows.close_window(t.display, t.window(program, "VORN"))
        check_equal(program.wait(20), 0, "exit status")
    finally:
        subprocess.run(["dpkg", "--purge", "vorn-desktop"], check=True, capture_output=True)
    left = [p for p in installed_files + ["/usr/share/vorn-desktop", "/usr/share/doc/vorn-desktop"]
            if os.path.exists(p)]
    check_equal(left, [], "files left after purge")


if __name__ == "__main__":
    tests = [test_file_list_and_modes, test_control_fields,
             test_desktop_entry_and_metainfo_validate, test_lintian_reports_no_error,
             test_arguments_without_display, test_window_matches_the_desktop_files]
    if os.environ.get("CI") == "true" and os.geteuid() == 0:
        tests.append(test_installed_package_runs_and_purges)
    else:
        print("SKIP test_installed_package_runs_and_purges (installs only on CI as root)",
              flush=True)
    run_tests(tests)
