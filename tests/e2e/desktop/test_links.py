"""Links into the application. A start with a vorn: link or an address of the
cloud origin opens that place; a later start hands its link to the running
instance over the session bus, which comes forward (with the new start's
startup id) and gives the link to a listening page as "kovra://open-url" or
navigates a page that does not listen; `gio open` and a page's own link reach
the program through the build's desktop entry; hostile links open nothing and
end nothing."""

import os
import re
import shutil
import subprocess
import time

from harness import check, check_equal, run_tests, xwindows

APP_ID = "app.vorn.desktop"

# Reports where it is; with ?listen it also listens for links and reports
# each one it hears.
PAGE = """<!doctype html><title>links</title><script>
const here = location.pathname + location.search + location.hash;
if (location.search.includes('listen')) {
  window.__KOVRA__.event.listen('kovra://open-url', (e) => report({heard: e.payload, here}))
    .then(() => report({listening: here}), (e) => report({failed: String(e)}));
} else {
  report({loaded: here});
}
</script>"""

HOSTILE = [
    ("vorn://open/x\x07", "the link contains a control character"),
    ("vorn://open/" + "a" * 8200, "the link is longer than 8 KiB"),
    ("vorn://evil.example/x", "a vorn: link has the form vorn://open/<path>[?<query>][#<fragment>]"),
    ("vorn:open/x", "a vorn: link has the form vorn://open/<path>[?<query>][#<fragment>]"),
]


def refusal(reason):
    return f"[VORN desktop] link refused: {reason}\n"


def serve(t, *paths):
    for path in paths:
        t.server.add_page(path, PAGE)


def page_requests(t, path):
    return [r for r in t.server.requests if r[0] == "GET" and r[1].split("?")[0] == path]


def visible_vorn_windows(t, timeout=5):
    """The visible VORN windows; a busy X server can answer an empty search once."""
    deadline = time.monotonic() + timeout
    found = xwindows.search(t.display, "VORN")
    while not found and time.monotonic() < deadline:
        time.sleep(0.1)
        found = xwindows.search(t.display, "VORN")
    return found


def close_and_wait(t, program, wid):
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


def test_a_start_with_a_link_opens_its_place(t):
    serve(t, "/", "/files/a", "/files/b")
    origin = t.server.origin
    for link, opens in (("vorn://open/files/a?b=1&c=%20#sec", "/files/a?b=1&c=%20#sec"),
                        (f"{origin}/files/b?x#y", "/files/b?x#y")):
        program = t.start_program(t.server.url("/"), args=[link])
        check_equal(t.server.wait_for_report(60), {"loaded": opens}, f"page opened by {link}")
        program.wait_for_stderr(f"[VORN desktop] opening {origin}{opens}\n")
        close_and_wait(t, program, t.window(program))
    check_equal(page_requests(t, "/"), [], "the start page was not loaded")


def test_hostile_links_open_the_start_page_only(t):
    serve(t, "/")
    link, reason = HOSTILE[0]
    program = t.start_program(t.server.url("/"), args=[link])
    check_equal(t.server.wait_for_report(60), {"loaded": "/"}, "a refused link opens the start page")
    check(refusal(reason) in program.stderr_text(), f"refusal line: {program.stderr_text()}")
    check(f"[VORN desktop] opening {t.server.origin}\n" in program.stderr_text(), "opening line")
    close_and_wait(t, program, t.window(program))
    # Not a link at all: refused like any unknown argument, before a window.
    other = t.start_program(t.server.url("/"), args=["https://evil.example/"])
    check_equal(other.wait(20), 2, "status of an address of another origin")


def leader_startup_id(display, wid):
    """The startup id GTK set on the window's client leader, or None."""
    leader = re.search(r"window id # (0x[0-9a-f]+)",
                       subprocess.run(["xprop", "-id", str(wid), "WM_CLIENT_LEADER"],
                                      capture_output=True, text=True,
                                      env=dict(os.environ, DISPLAY=display)).stdout)
    if not leader:
        return None
    found = xwindows.text_property(display, int(leader.group(1), 16), "_NET_STARTUP_ID")
    return found[0] if found else None


def minimise(t, wid):
    subprocess.run(["xdotool", "windowminimize", "--sync", str(wid)], check=True,
                   env=dict(os.environ, DISPLAY=t.display))
    deadline = time.monotonic() + 5
    while xwindows.active_window(t.display) == wid and time.monotonic() < deadline:
        time.sleep(0.05)


def start_again(t, bus, link, startup_id=None):
    """A later start with `link`: it must end at once with status 0, no window."""
    env = dict(bus.env)
    if startup_id:
        env["DESKTOP_STARTUP_ID"] = startup_id
    started = time.monotonic()
    second = t.start_program(t.server.url("/"), env, args=[link])
    check_equal(second.wait(10), 0, f"status of the start with {link[:60]!r}")
    took = time.monotonic() - started
    check(took < 5.0, f"the start with a link took {took:.2f} s")
    check_equal(xwindows.search(t.display, pid=second.pid, visible=False), [],
                "windows of the later start")
    return second


def test_a_later_start_hands_its_link_to_the_running_instance(t):
    bus = t.session_bus()
    serve(t, "/", "/next", "/route")
    origin = t.server.origin
    first = t.start_program(t.server.url("/"), bus.env)
    wid = t.window(first)
    check_equal(t.server.wait_for_report(60), {"loaded": "/"}, "first page")
    check_equal(leader_startup_id(t.display, wid), None, "no startup id before")

    # The page does not listen: the main web view goes to the link's address.
    minimise(t, wid)
    start_again(t, bus, "vorn://open/next?listen#top", startup_id="vorn-e2e-link-1")
    check_equal(t.server.wait_for_report(30), {"listening": "/next?listen#top"},
                "the page the running instance navigated to")
    first.wait_for_stderr(f"[VORN desktop] opening {origin}/next?listen#top\n")
    check(xwindows.wait_for_active(t.display, wid), "the window came forward from minimised")
    check_equal(leader_startup_id(t.display, wid), "vorn-e2e-link-1",
                "the later start's startup id reached the running instance")

    # Now it listens: the page hears the address and nothing navigates.
    minimise(t, wid)
    start_again(t, bus, f"{origin}/route?a=1#b", startup_id="vorn-e2e-link-2")
    check_equal(t.server.wait_for_report(30),
                {"heard": {"url": f"{origin}/route?a=1#b"}, "here": "/next?listen#top"},
                "the listening page heard the link")
    check(xwindows.wait_for_active(t.display, wid), "the window came forward for the event")
    check_equal(leader_startup_id(t.display, wid), "vorn-e2e-link-2", "second startup id")
    check_equal(page_requests(t, "/route"), [], "an event, not a navigation")

    # Hostile links: the later start says why and still brings the window forward.
    for link, reason in HOSTILE:
        minimise(t, wid)
        second = start_again(t, bus, link)
        check_equal(second.stderr_text().count("link refused"), 1, "one refusal line")
        check(refusal(reason) in second.stderr_text(), f"refusal: {second.stderr_text()}")
        check(xwindows.wait_for_active(t.display, wid), f"forward after {link[:40]!r}")

    # Sent over the bus directly, past any start's own check: the running
    # instance refuses them itself.
    for link in ("https://evil.example/x", "vorn://open/\n", "vorn://other/x"):
        subprocess.run(["gdbus", "call", "--address", bus.address, "--dest", APP_ID,
                        "--object-path", "/" + APP_ID.replace(".", "/"),
                        "--method", "org.gtk.Actions.Activate", "open-link",
                        f"[<{link!r}>]", "{}"],
                       check=True, capture_output=True, env={**os.environ, **bus.env})
    first.wait_for_stderr(refusal("a vorn: link has the form "
                                  "vorn://open/<path>[?<query>][#<fragment>]"))
    check(refusal("the link contains a control character") in first.stderr_text(),
          "the running instance refused a control character")
    check(refusal(f"neither a vorn: link nor an address of the cloud origin {origin}")
          in first.stderr_text(), "the running instance refused another origin")

    check(first.running(), "the running instance lives on")
    check_equal([r[1] for r in t.server.requests if r[0] == "GET"], ["/", "/next?listen"],
                "pages loaded, the hostile links none")
    check_equal(visible_vorn_windows(t), [wid], "one VORN window")
    close_and_wait(t, first, wid)


# A page that listens for links and is one big link that opens a window:
# new windows leave for the desktop's handler of their scheme.
OPENER = """<!doctype html><style>body{margin:0} a{display:block;height:100vh}</style>
<a target="_blank" href="vorn://open/route?via=page#p">open a link into the program</a>
<script>
window.__KOVRA__.event.listen('kovra://open-url', (e) => report({heard: e.payload}))
  .then(() => report({listening: location.pathname + location.search + location.hash}),
        (e) => report({failed: String(e)}));
</script>"""


def test_the_desktop_entry_opens_links_through_gio_and_from_pages(t):
    t.server.add_page("/opener", OPENER)
    serve(t, "/route")
    entry = os.environ.get("VORN_DESKTOP_ENTRY")
    check(entry and os.path.isfile(entry), f"the build's desktop entry ({entry})")
    applications = os.path.join(t.env.vars["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    shutil.copy(entry, os.path.join(applications, f"{APP_ID}.desktop"))
    # What the package's installation triggers: the folder's MIME type cache.
    subprocess.run(["update-desktop-database", applications], check=True)
    # The entry names the program as the package installs it: on the PATH.
    bin_dir = t.temp_dir()
    os.symlink(os.path.abspath(t.args.binary), os.path.join(bin_dir, "vorn-desktop"))
    # On a bus, as a desktop session has one (GIO announces launches there).
    env = dict(t.env.vars, **t.session_bus().env, DISPLAY=t.display, NO_AT_BRIDGE="1",
               PATH=bin_dir + os.pathsep + os.environ["PATH"],
               VORN_DESKTOP_URL=t.server.url("/"))

    # The program inherits gio's standard error: a file, not a pipe gio's end would not close.
    output = os.path.join(t.output, "desktop-started.stderr")
    with open(output, "wb") as stderr:
        gio = subprocess.Popen(["gio", "open", "vorn://open/opener?x=1#y"], env=env,
                               stdin=subprocess.DEVNULL, stdout=stderr, stderr=stderr)
        check_equal(gio.wait(30), 0, "status of gio open")
    wid = xwindows.wait_for_window(t.display, "VORN")
    pid = int(subprocess.run(["xdotool", "getwindowpid", str(wid)], capture_output=True,
                             text=True, env=dict(os.environ, DISPLAY=t.display)).stdout)
    try:
        check_equal(t.server.wait_for_report(60), {"listening": "/opener?x=1#y"},
                    "the page gio's link opened")
        # The page's link goes out through the desktop, which starts the
        # program on it, and that start hands it back to this instance.
        xwindows.click(t.display, wid, 200, 200)
        check_equal(t.server.wait_for_report(30),
                    {"heard": {"url": f"{t.server.origin}/route?via=page#p"}},
                    "the page heard the link it opened")
        with open(output, encoding="utf-8", errors="replace") as written:
            check("gio:" not in written.read(), "gio reported no error")
        check_equal([r[1] for r in t.server.requests if r[0] == "GET"], ["/opener?x=1"],
                    "pages loaded")
        # The start the desktop made for the page's link showed no window.
        check_equal(visible_vorn_windows(t), [wid], "one VORN window")
        xwindows.close_window(t.display, wid)
        xwindows.wait_for_no_window(t.display, "VORN", timeout=20)
    finally:
        try:
            os.kill(pid, 15)
        except ProcessLookupError:
            pass


if __name__ == "__main__":
    run_tests([test_a_start_with_a_link_opens_its_place,
               test_hostile_links_open_the_start_page_only,
               test_a_later_start_hands_its_link_to_the_running_instance,
               test_the_desktop_entry_opens_links_through_gio_and_from_pages])
