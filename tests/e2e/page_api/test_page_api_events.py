"""The page API's event functions against the real event module and the GTK
window events: listen, once, unlisten, emitTo, and a window object's
onCloseRequested, onResized, onMoved and onFocusChanged. The page runs the
steps the test hands it (fetching /step/<n>) and keeps what its handlers
receive until a "received" step takes it.

A page's typical flow, which creates a window, runs in
vorn-desktop-testgrants, the same start-up with every command granted to
loopback pages."""

import json
import os
import subprocess
import time

from harness import check, check_equal, run_tests, xwindows

PAGE = """<!doctype html><script>
(async function () {
  const K = window.__KOVRA__;
  const state = {};
  const received = [];
  // The dpi class a payload is an instance of (class names do not survive minifying).
  const dpiClassOf = (value) => {
    const found = Object.entries(K.dpi).find(([, cls]) => typeof cls === 'function' && value instanceof cls);
    return found ? found[0] : null;
  };
  // A handler that keeps a copy of each event (dpi classes become records).
  const got = (tag) => (event) => {
    received.push({tag: tag, event: JSON.parse(JSON.stringify(event)), payloadClass: dpiClassOf(event.payload)});
  };
  window.addEventListener('unhandledrejection', (e) => {
    received.push({tag: 'unhandled rejection', event: String(e.reason)});
  });
  const AsyncFunction = (async function () {}).constructor;
  for (let n = 0; ; n++) {
    let step;
    for (;;) {
      const answer = await fetch('/step/' + n);
      if (answer.ok) { step = await answer.json(); break; }
      await new Promise((done) => setTimeout(done, 30));
    }
    let out;
    try {
      const value = step.received ? received.splice(0)
                                  : await new AsyncFunction('K', 'state', 'got', step.code)(K, state, got);
      out = {n: n, ok: true, value: value === undefined ? null : value};
    } catch (e) {
      out = {n: n, ok: false, value: String(e)};
    }
    await report(out);
  }
})();
</script>"""


class Page:
    """The page's side of the steps: run() sends JavaScript, awaited in the page."""

    def __init__(self, server):
        self.server = server
        self.n = 0

    def _answer(self, step, timeout=30):
        n = self.n
        self.n += 1
        self.server.add_page(f"/step/{n}", json.dumps(step), content_type="application/json")
        return self.server.wait_for_report(timeout, lambda r: r.get("n") == n)

    def run(self, code):
        out = self._answer({"code": code})
        check(out["ok"], f"page step failed: {code!r}: {out['value']!r}")
        return out["value"]

    def fails(self, code):
        out = self._answer({"code": code})
        check(not out["ok"], f"page step answered {out['value']!r}: {code!r}")
        return out["value"]

    def send_only(self, code):
        """A step whose page may go before it answers."""
        self.server.add_page(f"/step/{self.n}", json.dumps({"code": code}),
                             content_type="application/json")
        self.n += 1

    def received(self, count=1, timeout=10):
        """What the handlers received, once at least `count` entries arrived."""
        got = []
        deadline = time.monotonic() + timeout
        while True:
            got += self._answer({"received": True})["value"]
            if len(got) >= count or time.monotonic() > deadline:
                return got
            time.sleep(0.1)

    def received_after_settling(self, count=0):
        """As received(), then waits a little for any that should not come."""
        got = self.received(count) if count else []
        time.sleep(0.5)
        return got + self._answer({"received": True})["value"]

    def until_received(self, predicate, what, timeout=10):
        """Entries until the last one received satisfies `predicate`."""
        got = []
        deadline = time.monotonic() + timeout
        while not got or not predicate(got[-1]):
            check(time.monotonic() < deadline, f"{what}: received {got}")
            got += self.received(1, timeout=1)
        return got


def tags(received):
    return [r["tag"] for r in received]


def xdotool(t, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True,
                   env=dict(os.environ, DISPLAY=t.display))


def start_main(t):
    t.server.add_page("/", PAGE)
    program = t.start_program(t.server.url("/"))
    wid = t.window(program)
    page = Page(t.server)
    page.run("return true")
    return program, wid, page


REGISTRY = "window.__internal_unstable_listeners_object_id__"


def test_listen_once_unlisten_and_emit_to(t):
    program, _, page = start_main(t)

    ping = page.run("state.ping = await K.event.listen('demo:ping', got('ping'));"
                    f"return Object.getOwnPropertyNames({REGISTRY}['demo:ping']).map(Number)")
    check_equal(len(ping), 1, "one page-side record after listen")
    page.run("await K.event.emit('demo:ping', {a: 1})")
    check_equal(page.received(1),
                [{"tag": "ping", "payloadClass": None,
                  "event": {"event": "demo:ping", "id": ping[0], "payload": {"a": 1}}}],
                "listen receives the emitted event and its payload")

    # The unlisten function drops the page's record before it calls the shell.
    out = page.run(f"""
        const handlerId = {REGISTRY}['demo:ping'][{ping[0]}].handlerId;
        const pending = state.ping();
        const goneAtOnce = !({ping[0]} in {REGISTRY}['demo:ping']);
        const callbackGone = !window.__KOVRA_INTERNALS__.callbacks.has(handlerId);
        return [goneAtOnce, callbackGone, await pending]""")
    check_equal(out, [True, True, None], "record and callback gone before unlisten answers")
    page.run("await K.event.emit('demo:ping', 2)")
    check_equal(page.received_after_settling(), [], "no delivery after unlisten")

    # once: the first delivery only; its record goes with it.
    page.run("await K.event.once('demo:once', got('once'))")
    page.run("await K.event.emit('demo:once', 'first'); await K.event.emit('demo:once', 'second')")
    got = page.received_after_settling(1)
    check_equal([(r["tag"], r["event"]["payload"]) for r in got], [("once", "first")],
                "once fires once")
    check_equal(page.run(f"return Object.getOwnPropertyNames({REGISTRY}['demo:once'])"), [],
                "once's record is gone")

    # emitTo with a label reaches every listener of that label, and no other.
    page.run("""
        await K.event.listen('demo:to', got('label main'), {target: 'main'});
        await K.window.getCurrentWindow().listen('demo:to', got('window main'));
        await K.webviewWindow.getCurrentWebviewWindow().listen('demo:to', got('webview window main'));
        await K.event.listen('demo:to', got('label other'), {target: 'other'});
        await K.event.emitTo('main', 'demo:to', 5)""")
    got = page.received_after_settling(3)
    check_equal(sorted(tags(got)), ["label main", "webview window main", "window main"],
                "emitTo 'main'")
    check(all(r["event"]["payload"] == 5 for r in got), f"payloads {got}")
    page.run("await K.window.getCurrentWindow().emitTo('other', 'demo:to', 6)")
    check_equal([(r["tag"], r["event"]["payload"]) for r in page.received_after_settling(1)],
                [("label other", 6)], "a window object's emitTo 'other'")

    # A listener the shell refuses leaves no callback behind.
    out = page.run("""
        const before = window.__KOVRA_INTERNALS__.callbacks.size;
        let error = null;
        try { await K.event.listen('bad name', got('bad')); } catch (e) { error = String(e); }
        return [error, window.__KOVRA_INTERNALS__.callbacks.size - before]""")
    check_equal(out, ["invalid args `event` for command `listen`: Event name must include only "
                      "alphanumeric characters, `-`, `/`, `:` and `_`.", 0], "refused listen")
    check(program.running(), "program still running")


def test_window_events_reach_the_window_object(t):
    program, wid, page = start_main(t)
    page.run("""
        const current = K.window.getCurrentWindow();
        await current.onResized(got('resized'));
        await current.onMoved(got('moved'));
        await current.onFocusChanged(got('focus'))""")

    xdotool(t, "windowsize", wid, 700, 500)
    got = page.until_received(lambda r: r["event"]["payload"] == {"width": 700, "height": 500},
                              "resize to 700x500")
    check({r["tag"] for r in got} <= {"resized", "moved"}, f"resize events {got}")
    resized = [r for r in got if r["tag"] == "resized"]
    check(all(r["payloadClass"] == "PhysicalSize" and r["event"]["event"] == "kovra://resize"
              for r in resized), f"onResized payloads {resized}")

    xdotool(t, "windowmove", wid, 150, 160)
    got = page.until_received(lambda r: r["tag"] == "moved", "a move", timeout=10)
    moved = got[-1]
    check_equal((moved["payloadClass"], moved["event"]["event"], sorted(moved["event"]["payload"])),
                ("PhysicalPosition", "kovra://move", ["x", "y"]), "onMoved payload")
    page.received_after_settling()

    # Another X client takes the focus, then the main window takes it back.
    env = dict(os.environ, DISPLAY=t.display)
    other = subprocess.Popen(["xmessage", "-title", "other client", "other"], env=env,
                             stderr=subprocess.DEVNULL)
    try:
        other_wid = xwindows.wait_for_window(t.display, "other client")
        xwindows.activate(t.display, other_wid)
        got = page.until_received(lambda r: r["tag"] == "focus", "blur")
        check_equal(got[-1]["event"]["payload"], False, "onFocusChanged on blur")
        check_equal(got[-1]["event"]["event"], "kovra://blur", "event name on blur")
        xwindows.activate(t.display, wid)
        got = page.until_received(lambda r: r["tag"] == "focus", "focus")
        check_equal(got[-1]["event"]["payload"], True, "onFocusChanged on focus")
        check_equal(got[-1]["event"]["event"], "kovra://focus", "event name on focus")
    finally:
        other.kill()
        other.wait()
    check(program.running(), "program still running")


DESTROY_REFUSED = "Command plugin:window|destroy not allowed by ACL"


def test_close_requested_on_the_main_window(t):
    program, wid, page = start_main(t)

    # Without preventDefault the handler's destroy is refused here, and the
    # listener keeps the window open.
    page.run("state.unlisten = await K.window.getCurrentWindow().onCloseRequested("
             "(event) => got('close')({event: event.event, id: event.id, payload: null}))")
    xwindows.close_window(t.display, wid)
    got = page.received(2)
    check_equal(tags(got), ["close", "unhandled rejection"], "handler, then the destroy")
    check_equal(got[1]["event"], DESTROY_REFUSED, "destroy refused")
    check_equal(got[0]["event"]["event"], "kovra://close-requested", "event name")
    time.sleep(1.0)
    check(program.running(), "the close is held")
    check_equal(xwindows.search(t.display, "VORN"), [wid], "window still shown")

    # The page's own close raises the request again, and it is held again.
    page.run("await K.window.getCurrentWindow().close()")
    check_equal(tags(page.received(2)), ["close", "unhandled rejection"], "close from the page")
    time.sleep(1.0)
    check(program.running(), "the page's close is held")

    # With preventDefault no destroy is attempted.
    page.run("await state.unlisten();"
             "state.unlisten = await K.window.getCurrentWindow().onCloseRequested((event) => {"
             "  event.preventDefault(); got('prevented')({payload: event.isPreventDefault()}); })")
    xwindows.close_window(t.display, wid)
    check_equal(page.received_after_settling(1),
                [{"tag": "prevented", "payloadClass": None, "event": {"payload": True}}],
                "preventDefault")
    check(program.running(), "still held")

    # once on close-requested holds one close only; then the window goes.
    page.run("await state.unlisten();"
             "await K.window.getCurrentWindow().once('kovra://close-requested', got('once close'))")
    xwindows.close_window(t.display, wid)
    check_equal(tags(page.received(1)), ["once close"], "once on the close request")
    time.sleep(1.0)
    check(program.running(), "the first close is held")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "the second close ends the program")


def test_typical_flow_of_a_page(t):
    binary = os.environ.get("VORN_TESTGRANTS_BINARY")
    check(binary, "VORN_TESTGRANTS_BINARY is not set")
    t.server.add_page("/", PAGE)
    t.server.add_page("/flow", "<!doctype html><title>Flow</title><p>flow</p>")
    program = t.start(binary, {"VORN_DESKTOP_URL": t.server.url("/")})
    t.window(program)
    page = Page(t.server)

    page.run(f"""
        const flow = new K.webviewWindow.WebviewWindow('flow', {{
            url: '{t.server.url("/flow")}', title: 'Flow', width: 400, height: 300}});
        state.flow = flow;
        await flow.once('kovra://created', got('created'));
        await flow.once('kovra://error', got('error'))""")
    check_equal(page.received(1),
                [{"tag": "created", "payloadClass": None,
                  "event": {"event": "kovra://created", "id": -1}}],
                "kovra://created on the new object")
    flow_wid = t.window(program, "Flow")

    page.run("""
        await state.flow.onResized(got('flow resized'));
        await state.flow.listen('kovra://destroyed', got('flow destroyed'))""")
    xdotool(t, "windowsize", flow_wid, 600, 420)
    got = page.until_received(lambda r: r["event"]["payload"] == {"width": 600, "height": 420},
                              "flow resized to 600x420")
    check(all(r["tag"] == "flow resized" and r["payloadClass"] == "PhysicalSize" for r in got),
          f"flow resize events {got}")

    # A second window of the same label fails, on that object only.
    page.run("""
        const again = new K.webviewWindow.WebviewWindow('flow', {url: 'about:blank'});
        await again.once('kovra://created', got('again created'));
        await again.once('kovra://error', got('again error'))""")
    got = page.received_after_settling(1)
    check_equal(tags(got), ["again error"], "only the failed object hears of it")
    check(isinstance(got[0]["event"]["payload"], str) and "flow" in got[0]["event"]["payload"],
          f"error payload {got[0]}")

    page.run("await state.flow.close()")
    xwindows.wait_for_no_window(t.display, "Flow")
    check_equal(tags(page.received(1)), ["flow destroyed"], "destroyed reached the main page")
    check_equal(page.run("return (await K.window.getAllWindows()).map((w) => w.label)"),
                ["main"], "only main is left")
    check(program.running(), "program still running")


if __name__ == "__main__":
    run_tests([
        test_listen_once_unlisten_and_emit_to,
        test_window_events_reach_the_window_object,
        test_close_requested_on_the_main_window,
        test_typical_flow_of_a_page,
    ])
