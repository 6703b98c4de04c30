"""Page events in the real program: pages listen, emit and receive through
the event module, and the shell's own events (close requests, resizes)
reach them. Each page takes its steps from the test (fetching
/step/<who>/<n>) and keeps the events its listeners receive until a
"received" step takes them.

Tests that need a second web view run vorn-desktop-testgrants, the same
start-up with every command granted to loopback pages."""

import json
import os
import subprocess
import time

from harness import check, check_equal, run_tests, xwindows

PAGE = """<script>
(async function () {
  const who = new URLSearchParams(location.search).get('who') || 'main';
  const K = window.__KOVRA_INTERNALS__;
  const received = [];
  async function run(step) {
    switch (step.op) {
      case 'listen': {
        const handler = K.transformCallback(function (event) {
          // A copy: the page hands one event object to each listener in turn.
          received.push({tag: step.tag, event: JSON.parse(JSON.stringify(event))});
        });
        return K.invoke('plugin:event|listen',
                        {event: step.event, target: step.target, handler: handler});
      }
      case 'listen_reporting': {
        // Tells the test at once, for events that may come just before the end.
        const handler = K.transformCallback(function (event) {
          report({who: who, heard: event.event});
        });
        return K.invoke('plugin:event|listen',
                        {event: step.event, target: step.target, handler: handler});
      }
      case 'emit_big':
        return K.invoke('plugin:event|emit', {event: step.event, payload: 'x'.repeat(step.size)});
      case 'received':
        return received.splice(0).map(function (r) {
          // Long payloads come back as their length.
          if (typeof r.event.payload === 'string' && r.event.payload.length > 1000) {
            r.event.payload = {length: r.event.payload.length};
          }
          return r;
        });
      default:
        return K.invoke(step.cmd, step.args);
    }
  }
  for (let n = 0; ; n++) {
    let step;
    for (;;) {
      const answer = await fetch('/step/' + who + '/' + n);
      if (answer.ok) { step = await answer.json(); break; }
      await new Promise(function (done) { setTimeout(done, 30); });
    }
    let out;
    try {
      out = {who: who, n: n, ok: true, value: await run(step)};
    } catch (e) {
      out = {who: who, n: n, ok: false, value: e};
    }
    await report(out);
  }
})();
</script>"""


class Page:
    def __init__(self, server, who):
        self.server = server
        self.who = who
        self.n = 0

    def answer(self, step, timeout=30):
        n = self.n
        self.n += 1
        self.server.add_page(f"/step/{self.who}/{n}", json.dumps(step),
                             content_type="application/json")
        return self.server.wait_for_report(
            timeout, lambda r: r.get("who") == self.who and r.get("n") == n)

    def call(self, cmd, args=None):
        out = self.answer({"cmd": cmd, "args": args if args is not None else {}})
        check(out["ok"], f"{self.who}: {cmd} {args} failed: {out['value']!r}")
        return out["value"]

    def refused(self, cmd, args):
        out = self.answer({"cmd": cmd, "args": args})
        check(not out["ok"], f"{self.who}: {cmd} {args} answered {out['value']!r}")
        return out["value"]

    def listen(self, event, target, tag):
        out = self.answer({"op": "listen", "event": event, "target": target, "tag": tag})
        check(out["ok"], f"{self.who}: listen {event} {target} failed: {out['value']!r}")
        return out["value"]

    def received(self, count, timeout=10):
        """The events received, once at least `count` have arrived."""
        got = []
        deadline = time.monotonic() + timeout
        while True:
            got += self.answer({"op": "received"})["value"]
            if len(got) >= count or time.monotonic() > deadline:
                return got
            time.sleep(0.1)

    def received_after_settling(self, count):
        """As received(), then waits a little longer for any that should not come."""
        got = self.received(count)
        time.sleep(0.5)
        return got + self.answer({"op": "received"})["value"]


def event(name, listener_id, payload):
    return {"event": name, "id": listener_id, "payload": payload}


def by_tag(received):
    return {r["tag"]: r["event"] for r in received}


def target(kind, label=None):
    return {"kind": kind} if label is None else {"kind": kind, "label": label}


def start_with_second_window(t):
    binary = os.environ.get("VORN_TESTGRANTS_BINARY")
    check(binary, "VORN_TESTGRANTS_BINARY is not set")
    t.server.add_page("/app", PAGE)
    program = t.start(binary, {"VORN_DESKTOP_URL": t.server.url("/app?who=main")})
    t.window(program)
    main = Page(t.server, "main")
    main.call("plugin:webview|create_webview_window",
              {"options": {"label": "second", "title": "Second window",
                           "url": t.server.url("/app?who=second"), "width": 400, "height": 300}})
    second = Page(t.server, "second")
    second.call("plugin:app|name")  # the second page is running
    return program, main, second


def test_listen_emit_and_emit_to_across_web_views(t):
    program, main, second = start_with_second_window(t)
    EV = "chat:msg"

    a = main.listen(EV, target("Any"), "main any")
    b = main.listen(EV, target("Window", "main"), "main window")
    c = second.listen(EV, target("Webview", "nobody"), "second webview nobody")
    check(a < b < c, f"identifiers increase across web views: {a}, {b}, {c}")

    main.call("plugin:event|emit", {"event": EV, "payload": {"a": 1}})
    check_equal(by_tag(main.received_after_settling(2)),
                {"main any": event(EV, a, {"a": 1}), "main window": event(EV, b, {"a": 1})},
                "emit in the emitting page")
    check_equal(by_tag(second.received_after_settling(1)),
                {"second webview nobody": event(EV, c, {"a": 1})}, "emit in the other page")

    second.call("plugin:event|emit", {"event": EV})
    check_equal(by_tag(main.received(2))["main any"], event(EV, a, None), "payload-less emit")
    second.received(1)

    # unlisten from another web view removes the listener; identifiers go on.
    check_equal(second.call("plugin:event|unlisten", {"event": EV, "eventId": a}), None, "unlisten")
    check_equal(main.call("plugin:event|unlisten", {"event": EV, "eventId": 999999}), None,
                "unlisten of an unknown id")
    main.call("plugin:event|emit", {"event": EV, "payload": 2})
    check_equal(by_tag(main.received_after_settling(1)), {"main window": event(EV, b, 2)},
                "after unlisten")
    second.received(1)
    check(main.listen(EV, target("App"), "later") > c, "identifiers keep increasing")

    # The empty name is a name like any other.
    empty = main.listen("", target("Any"), "empty")
    main.call("plugin:event|emit", {"event": "", "payload": True})
    check_equal(by_tag(main.received_after_settling(1)), {"empty": event("", empty, True)},
                "empty name")
    check(program.running(), "program still running")


def test_emit_to_selects_listener_by_listener(t):
    _, main, second = start_with_second_window(t)
    EV = "pick"
    ids = {}
    for tag, on in [("Any", target("Any")),
                    ("AnyLabel main", target("AnyLabel", "main")),
                    ("Window main", target("Window", "main")),
                    ("Webview main", target("Webview", "main")),
                    ("WebviewWindow main", target("WebviewWindow", "main")),
                    ("App", target("App"))]:
        ids[tag] = main.listen(EV, on, tag)
    ids["second Window main"] = second.listen(EV, target("Window", "main"), "second Window main")

    cases = [
        (target("Window", "main"), ["Any", "AnyLabel main", "Window main"],
         ["second Window main"]),
        (target("AnyLabel", "main"),
         ["Any", "AnyLabel main", "Window main", "Webview main", "WebviewWindow main"],
         ["second Window main"]),
    ]
    for to, in_main, in_second in cases:
        second.call("plugin:event|emit_to", {"target": to, "event": EV, "payload": to})
        check_equal(by_tag(main.received_after_settling(len(in_main))),
                    {tag: event(EV, ids[tag], to) for tag in in_main}, f"main for {to}")
        check_equal(by_tag(second.received_after_settling(len(in_second))),
                    {tag: event(EV, ids[tag], to) for tag in in_second}, f"second for {to}")


NAME_RULE = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."


def arg_error(key, command, detail):
    return f"invalid args `{key}` for command `{command}`: {detail}"


def test_malformed_arguments_get_their_errors(t):
    t.server.add_page("/app", PAGE)
    program = t.start_program(t.server.url("/app?who=main"))
    t.window(program)
    main = Page(t.server, "main")
    anyone = target("Any")
    cases = [
        ("listen", {"event": "a b", "target": anyone, "handler": 1},
         arg_error("event", "listen", NAME_RULE)),
        ("emit", {"event": "a.b"}, arg_error("event", "emit", NAME_RULE)),
        ("listen", {"target": anyone, "handler": 1},
         arg_error("event", "listen", "command listen missing required key event")),
        ("listen", {"event": "e", "handler": 1},
         arg_error("target", "listen", "command listen missing required key target")),
        ("listen", {"event": "e", "target": anyone},
         arg_error("handler", "listen", "command listen missing required key handler")),
        ("listen", {"event": "e", "target": "main", "handler": 1},
         arg_error("target", "listen",
                   "invalid type: expected an object with a `kind`, got string")),
        ("listen", {"event": "e", "target": target("Everyone"), "handler": 1},
         arg_error("target", "listen",
                   "unknown variant `Everyone`, expected one of `Any`, `AnyLabel`, `App`, "
                   "`Window`, `Webview`, `WebviewWindow`")),
        ("listen", {"event": "e", "target": anyone, "handler": 4294967296},
         arg_error("handler", "listen",
                   "number 4294967296 is out of range for an unsigned 32-bit integer")),
        ("listen", {"event": "e", "target": anyone, "handler": "1"},
         arg_error("handler", "listen",
                   "[json.exception.type_error.302] type must be number, but is string")),
        ("unlisten", {"event": "e", "eventId": -1},
         arg_error("eventId", "unlisten", "number -1 is out of range for an unsigned 32-bit integer")),
        ("unlisten", {"event": "e"},
         arg_error("eventId", "unlisten", "command unlisten missing required key eventId")),
        ("emit", {"event": 7},
         arg_error("event", "emit", "[json.exception.type_error.302] type must be string, but is number")),
        ("emit_to", {"event": "e"},
         arg_error("target", "emit_to", "command emit_to missing required key target")),
        ("emit_to", {"target": target("Window"), "event": "e"},
         arg_error("target", "emit_to", "missing field `label`")),
    ]
    for command, args, error in cases:
        check_equal(main.refused(f"plugin:event|{command}", args), error, f"{command} {args}")

    # A 10 MiB payload is delivered whole.
    big = main.listen("big", anyone, "big")
    size = 10 * 1024 * 1024
    out = main.answer({"op": "emit_big", "event": "big", "size": size}, timeout=60)
    check_equal(out["ok"], True, f"10 MiB emit answered {out['value']!r}")
    check_equal(by_tag(main.received(1, timeout=30)), {"big": event("big", big, {"length": size})},
                "10 MiB payload")
    check_equal(main.call("plugin:app|name"), "VORN", "answers after all that")
    check(program.running(), "program still running")


CLOSE = "kovra://close-requested"


def test_listener_at_its_window_holds_the_close(t):
    t.server.add_page("/app", PAGE)
    program = t.start_program(t.server.url("/app?who=main"))
    wid = t.window(program)
    main = Page(t.server, "main")
    held = main.listen(CLOSE, target("Window", "main"), "held")

    check_equal(main.call("plugin:window|close"), None, "close command")
    check_equal(by_tag(main.received(1)), {"held": event(CLOSE, held, None)}, "close command")
    time.sleep(1.0)
    check(program.running(), "the close command is held")

    xwindows.close_window(t.display, wid)
    check_equal(by_tag(main.received(1)), {"held": event(CLOSE, held, None)},
                "window manager close")
    time.sleep(1.0)
    check(program.running(), "the window manager's close is held")
    check_equal(xwindows.search(t.display, "VORN"), [wid], "window still shown")

    # Without the holding listener the close goes through.
    main.call("plugin:event|unlisten", {"event": CLOSE, "eventId": held})
    main.server.add_page(f"/step/main/{main.n}",
                         json.dumps({"cmd": "plugin:window|close", "args": {}}),
                         content_type="application/json")
    check_equal(program.wait(20), 0, "exit status once nothing holds the close")


def test_listener_for_any_target_does_not_hold_the_close(t):
    t.server.add_page("/app", PAGE)
    program = t.start_program(t.server.url("/app?who=main"))
    t.window(program)
    main = Page(t.server, "main")
    main.listen(CLOSE, target("Any"), "any")
    main.listen(CLOSE, target("AnyLabel", "main"), "any label")
    # The page goes with its window, so no answer is awaited.
    main.server.add_page("/step/main/2", json.dumps({"cmd": "plugin:window|close", "args": {}}),
                         content_type="application/json")
    check_equal(program.wait(20), 0, "the window closed and the program ended")


def test_resize_reaches_a_window_listener(t):
    t.server.add_page("/app", PAGE)
    program = t.start_program(t.server.url("/app?who=main"))
    wid = t.window(program)
    main = Page(t.server, "main")
    resized = main.listen("kovra://resize", target("Window", "main"), "resize")
    env = dict(os.environ, DISPLAY=t.display)
    subprocess.run(["xdotool", "windowsize", str(wid), "700", "500"], env=env, check=True)
    got = main.received(1, timeout=10)
    check(got, "a resize event reached the listener")
    # Several may come while the window manager settles; the last is the new size.
    check(all(r["event"]["id"] == resized and r["event"]["event"] == "kovra://resize"
              for r in got), f"resize events {got}")
    deadline = time.monotonic() + 10
    while got[-1]["event"]["payload"] != {"width": 700, "height": 500}:
        check(time.monotonic() < deadline, f"last resize {got[-1]}")
        got += main.received(1, timeout=1) or []
    check(program.running(), "program still running")


def names(received):
    return [r["event"]["event"] for r in received]


def test_shell_events_reach_pages_once_per_change(t):
    program, main, second = start_with_second_window(t)
    env = dict(os.environ, DISPLAY=t.display)
    main_wid = xwindows.wait_for_window(t.display, name="VORN", pid=program.pid)
    second_wid = xwindows.wait_for_window(t.display, name="Second window", pid=program.pid)
    for name in ("kovra://window-created", "kovra://webview-created"):
        main.listen(name, target("Any"), name)
    main.listen("kovra://theme-changed", target("Window", "main"), "kovra://theme-changed")
    main.listen("kovra://destroyed", target("Window", "third"), "third destroyed")

    # Creation is told to everyone, once per window and once per web view.
    main.call("plugin:webview|create_webview_window",
              {"options": {"label": "third", "title": "Third window",
                           "url": t.server.url("/app?who=third"), "width": 300, "height": 200}})
    got = main.received_after_settling(2)
    check_equal([(r["event"]["event"], r["event"]["payload"]) for r in got],
                [("kovra://window-created", {"label": "third"}),
                 ("kovra://webview-created", {"label": "third"})], "creation events")

    main.call("plugin:window|destroy", {"label": "third"})
    check_equal([(r["tag"], r["event"]["payload"]) for r in main.received_after_settling(1)],
                [("third destroyed", None)], "destroyed")

    # A forced theme: one event per real change, none for the same theme again.
    for theme in ("dark", "dark", "light"):
        main.call("plugin:window|set_theme", {"value": theme})
    got = main.received_after_settling(2)
    check_equal([(r["tag"], r["event"]["payload"]) for r in got],
                [("kovra://theme-changed", "dark"), ("kovra://theme-changed", "light")], "themes")

    # Focus and moves are listened for once the windows have settled.
    xwindows.activate(t.display, main_wid)
    time.sleep(0.5)
    for name in ("kovra://move", "kovra://focus", "kovra://blur"):
        main.listen(name, target("Window", "main"), name)

    # Focus moves to the second window and back: blur, then focus.
    xwindows.activate(t.display, second_wid)
    check_equal(names(main.received_after_settling(1)), ["kovra://blur"], "blur")
    xwindows.activate(t.display, main_wid)
    check_equal(names(main.received_after_settling(1)), ["kovra://focus"], "focus")

    # A move by the window manager: one event, the outer position in device pixels.
    subprocess.run(["xdotool", "windowmove", str(main_wid), "40", "50"], env=env, check=True)
    got = main.received_after_settling(1)
    check_equal(names(got), ["kovra://move"], "one move")
    position = got[0]["event"]["payload"]
    check(set(position) == {"x", "y"} and all(isinstance(v, int) for v in position.values()),
          f"move payload {position}")
    check(program.running(), "program still running")


def test_quit_ends_the_program_while_a_page_holds_its_close(t):
    t.server.add_page("/app", PAGE)
    program = t.start_program(t.server.url("/app?who=main"))
    wid = t.window(program)
    main = Page(t.server, "main")
    out = main.answer({"op": "listen_reporting", "event": CLOSE, "target": target("Window", "main")})
    check(out["ok"], f"listen: {out}")

    # Close Window (Ctrl+W) asks, and the page's listener holds it.
    xwindows.key(t.display, wid, "ctrl+w")
    t.server.wait_for_report(10, lambda r: r.get("heard") == CLOSE)
    time.sleep(0.5)
    check(program.running(), "the held window keeps the program running")

    # Quit (Ctrl+Q) asks no window: the program ends and the page hears nothing.
    xwindows.key(t.display, wid, "ctrl+q")
    check_equal(program.wait(20), 0, "exit status after Quit")
    try:
        heard = t.server.wait_for_report(1, lambda r: "heard" in r)
    except TimeoutError:
        heard = None
    check_equal(heard, None, "events heard after Quit")


if __name__ == "__main__":
    run_tests([
        test_listen_emit_and_emit_to_across_web_views,
        test_emit_to_selects_listener_by_listener,
        test_malformed_arguments_get_their_errors,
        test_listener_at_its_window_holds_the_close,
        test_listener_for_any_target_does_not_hold_the_close,
        test_resize_reaches_a_window_listener,
        test_shell_events_reach_pages_once_per_change,
        test_quit_ends_the_program_while_a_page_holds_its_close,
    ])
