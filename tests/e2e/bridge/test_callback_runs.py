"""How answers and channel messages reach the page on the message-handler
transport: one call of runCallbacks with one JSON argument, which the engine
runs without compiling a script; what pages and their frames can do to it."""

from bridge_host import add_bridge_page, channel_class_source, start_host
from harness import check, check_equal, run_tests

# Moves the document to the message-handler transport; later fetches pass.
SWITCH = """<script>
var realFetch = window.fetch;
window.fetch = function () { window.fetch = realFetch; return Promise.reject(new TypeError('x')); };
console.warn = function () {};
</script>"""

# Answers keep the values of literals, long objects those of JSON.parse (an
# own "__proto__" key instead of a prototype), and no answer has a compiled
# script below it on the stack.
VALUES_PAGE = SWITCH + """<script src="/channel.js"></script><script>
var K = window.__KOVRA_INTERNALS__;
function compiledBelow() { return /global code/.test(new Error().stack); }
function protoKey(value) {
  return {own: Object.prototype.hasOwnProperty.call(value, '__proto__'),
          inherited: Object.getPrototypeOf(value) !== Object.prototype};
}
(async function () {
  var out = {};
  await K.invoke('plugin:test|noop');  // the switch
  var compiled = [];
  var small = await K.invoke('plugin:test|echo', JSON.parse('{"__proto__": {"x": 1}}'));
  compiled.push(compiledBelow());
  out.small = protoKey(small);
  var big = await K.invoke('plugin:test|echo',
                           JSON.parse('{"__proto__": {"x": 1}, "pad": "' + 'p'.repeat(11000) + '"}'));
  compiled.push(compiledBelow());
  out.big = protoKey(big);
  out.failed = await K.invoke('plugin:test|fail').catch(function (e) { compiled.push(compiledBelow()); return e; });
  out.raw = await K.invoke('plugin:test|raw', {size: 3});
  compiled.push(compiledBelow());
  out.messages = await new Promise(function (resolve) {
    var got = [];
    var channel = new Channel(function (message) {
      compiled.push(compiledBelow());
      got.push(message instanceof ArrayBuffer ? Array.from(new Uint8Array(message)) : message);
      if (got.length === 2) resolve(got);
    });
    K.invoke('plugin:test|stream', {channel: channel, messages: [{json: 5}, {raw: 2}]});
  });
  out.compiled = compiled;
  report(out);
})().catch(function (e) { report({failed: String(e)}); });
</script>"""


def test_answers_keep_their_values_and_skip_compiling(t):
    t.server.add_page("/channel.js", channel_class_source(), content_type="text/javascript")
    add_bridge_page(t.server, "/", VALUES_PAGE)
    start_host(t, t.server.url("/"))
    out = t.server.wait_for_report(60)
    check("small" in out, f"report: {out}")
    check_equal(out["small"], {"own": False, "inherited": True}, "a short answer is a literal")
    check_equal(out["big"], {"own": True, "inherited": False},
                "a long object is what JSON.parse makes of it")
    check_equal(out["failed"], "test failure", "an Err answer")
    check_equal(out["raw"], [0, 1, 2], "raw bytes as numbers")
    check_equal(out["messages"], ["jjj", [0, 1]], "a channel's JSON and raw messages")
    check_equal(out["compiled"], [False] * 6, "no answer ran below a compiled script")


# The page tries to replace, shadow or watch the mechanism; a frame of the same
# origin and one of another origin look for it and offer their own.
GUARD_PAGE = SWITCH + """<script>
var K = window.__KOVRA_INTERNALS__;
var original = K.runCallbacks;
var out = {};
var d = Object.getOwnPropertyDescriptor(K, 'runCallbacks');
out.descriptor = [typeof d.value, d.writable, d.enumerable, d.configurable];
K.runCallbacks = function () {};
out.deleted = delete K.runCallbacks;
try { Object.defineProperty(K, 'runCallbacks', {value: function () {}}); out.redefined = true; }
catch (e) { out.redefined = false; }
out.same = K.runCallbacks === original;
// Iteration and setters of the page's own making see none of the answers.
var seen = 0;
var iterate = Array.prototype[Symbol.iterator];
Array.prototype[Symbol.iterator] = function () { seen++; return iterate.call(this); };
Object.defineProperty(Object.prototype, 'message', {set: function () { seen++; }, configurable: true});
var frames = {};
window.addEventListener('message', function (event) { frames[event.data.name] = event.data; });
function frame(src) {
  var f = document.createElement('iframe');
  f.src = src;
  document.documentElement.appendChild(f);
}
frame('/frame?same');
frame(location.origin.replace('127.0.0.1', 'localhost') + '/frame?other');
(async function () {
  await new Promise(function (r) { setTimeout(r, 600); });  // the frames are in place
  await K.invoke('plugin:test|noop');  // the switch
  out.answer = await K.invoke('plugin:test|echo', {n: 7});
  out.ids = await new Promise(function (resolve) {
    var got = [];
    var id = K.transformCallback(function (m) { got.push(m.index); if (got.length === 3) resolve(got); });
    K.invoke('plugin:test|stream', {channel: '__CHANNEL__:' + id, messages: [{json: 3}, {json: 4}]});
  });
  Array.prototype[Symbol.iterator] = iterate;
  out.seen = seen;
  for (var waited = 0; !(frames.same && frames.other) && waited < 5000; waited += 100) {
    await new Promise(function (r) { setTimeout(r, 100); });
  }
  out.frames = frames;
  report(out);
})().catch(function (e) { report({failed: String(e)}); });
</script>"""

FRAME = """<!doctype html><script>
var name = location.search.slice(1);
var out = {name: name, own: typeof window.__KOVRA_INTERNALS__};
try { out.parent = typeof parent.__KOVRA_INTERNALS__.runCallbacks; }
catch (e) { out.parent = 'blocked'; }
// A look-alike of its own: the shell's answers must not land here.
var runs = 0;
window.__KOVRA_INTERNALS__ = {runCallbacks: function () { runs++; }, runCallback: function () { runs++; }};
setTimeout(function () { out.runs = runs; parent.postMessage(out, '*'); }, 1200);
</script>"""


def test_pages_and_frames_cannot_take_over_the_answers(t):
    add_bridge_page(t.server, "/", GUARD_PAGE)
    t.server.add_page("/frame", FRAME, with_report=False)
    program = start_host(t, t.server.url("/"))
    out = t.server.wait_for_report(60)
    check("descriptor" in out, f"report: {out}")
    check_equal(out["descriptor"], ["function", False, False, False], "a fixed member")
    check_equal([out["deleted"], out["redefined"], out["same"]], [False, False, True],
                "neither replaced, deleted nor redefined")
    check_equal(out["answer"], {"n": 7}, "the answer arrives")
    check_equal(out["ids"], [0, 1, 2], "channel messages and the end record arrive")
    check_equal(out["seen"], 0, "the page's iterator and setters saw nothing")
    check_equal(out["frames"].get("other"),
                {"name": "other", "own": "undefined", "parent": "blocked", "runs": 0},
                "a frame of another origin has no mechanism, cannot reach the top's, gets nothing")
    # A frame of the same origin can reach the top's internals, as it always
    # could reach runCallback; it has none of its own and gets no answers.
    check_equal(out["frames"].get("same"),
                {"name": "same", "own": "undefined", "parent": "function", "runs": 0},
                "a frame of the same origin has no mechanism of its own and gets nothing")
    check("wrong bridge key" not in program.stderr_text(), "no forged call reached the shell")


if __name__ == "__main__":
    run_tests([test_answers_keep_their_values_and_skip_compiling,
               test_pages_and_frames_cannot_take_over_the_answers])
