"""Native drag and scale events as pages see them in the real program: a
page listens through the event module (the page API's window.listen) and
its callbacks receive kovra://drag-enter, -over, -drop and -leave for files
dragged in from another X program, and kovra://scale-change when the
desktop's settings (an XSETTINGS manager) change the window scale while the
program runs."""

import os
import time

from file_drag import begin_drag, glide, start_source, xdotool
from harness import check, check_equal, run_tests, xwindows
from harness.xsettings import XSettingsManager

EVENTS = ["kovra://drag-enter", "kovra://drag-over", "kovra://drag-drop", "kovra://drag-leave",
          "kovra://scale-change"]

PAGE = """<!doctype html><style>html, body { margin: 0; height: 100%%; }</style>
<body><script>
(async function () {
  const current = window.__KOVRA__.window.getCurrentWindow();
  let seq = 0;
  const ids = {};
  for (const name of %s) {
    await current.listen(name, (event) => {
      report({seq: seq++, heard: event.event, listener: ids[event.event] === event.id,
              payload: event.payload});
    });
  }
  // The page API keeps its listener ids to itself; take them from the page's registry.
  const registry = window.__internal_unstable_listeners_object_id__;
  for (const name of %s) ids[name] = Number(Object.getOwnPropertyNames(registry[name])[0]);
  report({listening: true});
})();
</script></body>""" % (EVENTS, EVENTS)


class Heard:
    """The events the page reported, in the page's order."""

    def __init__(self, server):
        self.server = server
        self.events = []

    def until(self, name, timeout=20):
        deadline = time.monotonic() + timeout
        while not any(e["heard"] == name for e in self.events):
            left = deadline - time.monotonic()
            check(left > 0, f"the page never heard {name}: {self.names()}")
            self.take(left)
        return next(e for e in reversed(self.events) if e["heard"] == name)

    def settle(self, quiet=1.0):
        while True:
            try:
                self.take(quiet)
            except TimeoutError:
                self.events.sort(key=lambda e: e["seq"])
                return self.events

    def take(self, timeout):
        self.events.append(self.server.wait_for_report(timeout, lambda r: "heard" in r))
        self.events.sort(key=lambda e: e["seq"])

    def names(self):
        return [e["heard"] for e in self.events]


def start(t, extra_env=None):
    t.server.add_page("/", PAGE)
    program = t.start_program(t.server.url("/"), extra_env)
    t.server.wait_for_report(60, lambda r: r.get("listening"))
    shell = t.window(program, "VORN")
    xdotool(t, "windowmove", "--sync", shell, 400, 200)
    return program, shell, Heard(t.server)


def test_a_file_drag_reaches_the_page_as_enter_over_and_drop(t):
    program, shell, heard = start(t)
    folder = t.temp_dir()
    paths = [os.path.join(folder, "a b.txt"), os.path.join(folder, "\u00e9t\u00e9.md")]
    for path in paths:
        open(path, "w").close()
    source = start_source(t, *("file://" + p.replace(" ", "%20").replace("\u00e9", "%C3%A9")
                               for p in paths))
    at = begin_drag(t, source, shell)
    heard.until("kovra://drag-over")
    xdotool(t, "mouseup", 1)
    heard.until("kovra://drag-drop")
    seen = heard.settle()
    names = [e["heard"] for e in seen]
    check_equal(names[0], "kovra://drag-enter", "first event")
    check_equal(names[-1], "kovra://drag-drop", "last event")
    check(set(names[1:-1]) == {"kovra://drag-over"}, f"only moves between enter and drop: {names}")
    check(all(e["listener"] for e in seen), "each event names the listener it was delivered to")
    enter, drop = seen[0]["payload"], seen[-1]["payload"]
    check_equal(sorted(enter), ["paths", "position"], "enter payload members")
    check_equal(enter["paths"], paths, "paths at enter")
    box = xwindows.geometry(t.display, shell)
    check(0 <= enter["position"]["x"] < box["width"] and 0 <= enter["position"]["y"] < box["height"],
          f"enter position inside the window: {enter['position']}")
    for over in seen[1:-1]:
        check_equal(sorted(over["payload"]), ["position"], "over payload members")
    check_equal(seen[-2]["payload"]["position"], at, "last move at the pointer")
    check_equal(drop, {"paths": paths, "position": at}, "drop payload")
    check(program.running(), "the program runs on")


def test_a_drag_taken_away_reaches_the_page_as_one_leave(t):
    _, shell, heard = start(t)
    source = start_source(t, "file:///tmp/vorn-page-left.txt")
    begin_drag(t, source, shell)
    heard.until("kovra://drag-enter")
    src = xwindows.geometry(t.display, source)
    glide(t, xwindows.pointer(t.display), (src["x"] + 50, src["y"] + 50))
    xdotool(t, "mouseup", 1)
    leave = heard.until("kovra://drag-leave")
    names = [e["heard"] for e in heard.settle()]
    check_equal(names.count("kovra://drag-leave"), 1, f"one leave: {names}")
    check("kovra://drag-drop" not in names, f"no drop after leaving: {names}")
    check_equal(leave["payload"], None, "leave payload")
    check(leave["listener"], "leave names its listener")


def test_a_scale_change_while_running_reaches_the_page(t):
    settings = XSettingsManager(t.display, {"Gdk/WindowScalingFactor": 1})
    t._closers.append(settings.close)
    program, shell, heard = start(t, {"GDK_SCALE": None})
    before = xwindows.geometry(t.display, shell)
    for scale in (2, 1):
        heard.events.clear()
        settings.set("Gdk/WindowScalingFactor", scale)
        change = heard.until("kovra://scale-change")
        want = {"width": before["width"] * scale, "height": before["height"] * scale}
        check_equal(change["payload"], {"scaleFactor": scale, "size": want},
                    f"scale-change payload at scale {scale}")
        check(change["listener"], "scale-change names its listener")
        names = [e["heard"] for e in heard.settle()]
        check_equal(names.count("kovra://scale-change"), 1, f"one scale-change at {scale}: {names}")
    check(program.running(), "the program runs on")


if __name__ == "__main__":
    run_tests([test_a_file_drag_reaches_the_page_as_enter_over_and_drop,
               test_a_drag_taken_away_reaches_the_page_as_one_leave,
               test_a_scale_change_while_running_reaches_the_page])
