"""The message-handler transport: the switch after a failed fetch, answers by
evaluation, decoding failures in the console, and iframes kept out by the key."""

from bridge_host import TEST_KEY, add_bridge_page, start_host
from harness import check, check_equal, run_tests

SWITCH_PAGE = """<script>
var warnings = [], errors = [], records = [], ipcFetches = 0;
var realFetch = window.fetch, realStringify = JSON.stringify;
console.warn = function (text) { warnings.push(String(text)); };
console.error = function (text) { errors.push(String(text)); };
JSON.stringify = function (value) {
  var text = realStringify.apply(JSON, arguments);
  if (value && value.__KOVRA_INVOKE_KEY__) records.push(JSON.parse(text));
  return text;
};
// The scheme transport fails once; later fetches would be counted.
window.fetch = function () { return Promise.reject(new TypeError('blocked for the test')); };
(async function () {
  var out = {};
  out.first = await call('plugin:test|echo', {n: 1});
  window.fetch = function (url) {
    if (String(url).indexOf('ipc:') === 0) ipcFetches++;
    return realFetch.apply(window, arguments);
  };
  out.second = await call('plugin:test|echo', {n: 2}, {headers: {'X-Custom': 'yes'}});
  out.raw = await call('plugin:test|raw', {size: 3});
  out.rawSent = await call('plugin:test|echo', new Uint8Array([5, 6]));
  out.err = await call('plugin:test|fail');
  out.refused = await call('plugin:window|set_title', {value: 'x'});
  out.big = await call('plugin:test|echo', {text: 'q\\'\\\\'.repeat(6000)});
  out.big = out.big.ok && out.big.value.text.length;
  // A message without payload: a console error, and no callback runs.
  var answered = false;
  var id = window.__KOVRA_INTERNALS__.transformCallback(function () { answered = true; }, true);
  window.ipc.postMessage(realStringify({cmd: 'plugin:test|echo', callback: id, error: id,
                                        __KOVRA_INVOKE_KEY__: '@KEY@'}));
  // A NUL and more after a whole message: the text is read whole and refused.
  var cutAnswered = false;
  var cut = window.__KOVRA_INTERNALS__.transformCallback(function () { cutAnswered = true; }, true);
  window.ipc.postMessage(realStringify({cmd: 'plugin:test|echo', callback: cut, error: cut,
                                        payload: {}, __KOVRA_INVOKE_KEY__: '@KEY@'}) +
                         '\u0000 and more');
  await new Promise(function (r) { setTimeout(r, 800); });
  out.noPayloadAnswered = answered;
  out.afterNulAnswered = cutAnswered;
  out.warnings = warnings;
  out.errors = errors;
  out.blocked = records.map(function (r) { return r.options.customProtocolIpcBlocked; });
  out.recordHeaders = records[1] && records[1].options.headers;
  out.ipcFetches = ipcFetches;
  report(out);
})();
</script>""".replace("@KEY@", TEST_KEY)


def test_switch_to_the_message_channel(t):
    add_bridge_page(t.server, "/", SWITCH_PAGE)
    start_host(t, t.server.url("/"))
    out = t.server.wait_for_report(60)
    check("first" in out, f"report: {out}")
    check_equal(out["first"], {"ok": True, "value": {"n": 1}}, "the failed call is resent")
    check_equal(out["second"], {"ok": True, "value": {"n": 2}}, "later call")
    check_equal(out["raw"], {"ok": True, "array": [0, 1, 2]}, "raw answer arrives as an array")
    check_equal(out["rawSent"], {"ok": True, "array": [5, 6]},
                "raw payload travels as JSON numbers")
    check_equal(out["err"], {"ok": False, "value": "test failure"}, "Err answer")
    check_equal(out["refused"]["value"], "Command plugin:window|set_title not allowed by ACL",
                "refusal")
    check_equal(out["big"], 18000, "long answer through JSON.parse with quotes and backslashes")
    check_equal(len(out["warnings"]), 1, "one warning for the switch")
    check(out["warnings"][0].startswith(
        "IPC custom protocol failed, Kovra will now use the postMessage interface instead"),
        f"warning text: {out['warnings']}")
    check_equal(out["ipcFetches"], 0, "no scheme fetch after the switch")
    check(len(out["blocked"]) >= 7 and all(out["blocked"]), f"blocked flags: {out['blocked']}")
    check_equal(out["recordHeaders"], {"X-Custom": "yes"}, "options headers travel along")
    check_equal(out["noPayloadAnswered"], False, "no answer to an undecodable message")
    check_equal(out["afterNulAnswered"], False, "no answer to a message with a NUL inside")
    check_equal(len([e for e in out["errors"] if e.startswith("JSON error")]), 2,
                f"a console error for each undecodable message: {out['errors']}")
    check(any(e.startswith("JSON error: missing field `payload`") for e in out["errors"]),
          f"console errors: {out['errors']}")


FRAME_PAGE = """<!doctype html><script>
var out = {handler: !!(window.webkit && window.webkit.messageHandlers &&
                       window.webkit.messageHandlers.ipc),
           ipc: typeof window.ipc};
var text = JSON.stringify(
  {cmd: 'plugin:test|echo', callback: 1, error: 2, payload: {}, __KOVRA_INVOKE_KEY__: 'guessed'});
try { parent.dispatchEvent(new CustomEvent('kovra-ipc-message', {detail: text})); out.relayed = true; }
catch (e) { out.relayed = false; }
parent.postMessage(out, '*');
</script>"""

FRAME_HOST_PAGE = """<script>
window.addEventListener('message', function (event) {
  setTimeout(function () { report({iframe: event.data}); }, 500);
});
var frame = document.createElement('iframe');
frame.src = location.origin.replace('127.0.0.1', 'localhost') + '/frame';
document.documentElement.appendChild(frame);
</script>"""


def test_iframes_find_no_message_handler(t):
    add_bridge_page(t.server, "/", FRAME_HOST_PAGE)
    t.server.add_page("/frame", FRAME_PAGE, with_report=False)
    program = start_host(t, t.server.url("/"))
    check_equal(t.server.wait_for_report(60),
                {"iframe": {"handler": False, "ipc": "undefined", "relayed": False}},
                "the iframe has no handler and cannot reach the top's")
    check("wrong bridge key" not in program.stderr_text(), "nothing reached the shell")


# Many calls in flight on the message-handler transport, the first answer's callback
# throwing: answers that reach the page together must all still arrive.
BURST_PAGE = """<script>
var realFetch = window.fetch;
window.fetch = function (url) {
  if (String(url).indexOf('ipc:') === 0) return Promise.reject(new TypeError('blocked for the test'));
  return realFetch.apply(window, arguments);
};
console.warn = function () {};
// The throw reaches the page as an error event, as from an evaluation of its
// own; kept from the harness's reporter, which would end the test.
var pageErrors = [];
window.addEventListener('error', function (event) {
  pageErrors.push(event.message);
  event.stopImmediatePropagation();
}, true);
var internals = window.__KOVRA_INTERNALS__;
(async function () {
  await internals.invoke('plugin:test|noop');  // now on the message-handler transport
  var thrown = internals.transformCallback(function () { throw new Error('page bug'); }, true);
  internals.postMessage({cmd: 'plugin:test|noop', callback: thrown, error: thrown, payload: {},
                         options: {}});
  var calls = [];
  for (var i = 0; i < 300; i++) calls.push(internals.invoke('plugin:test|echo', {n: i}));
  var answers = await Promise.all(calls);
  report({count: answers.length, inOrder: answers.every(function (a, i) { return a.n === i; }),
          thrownLeft: internals.callbacks.has(thrown), pageErrors: pageErrors});
})().catch(function (e) { report({failed: String(e)}); });
</script>"""


def test_a_burst_of_answers_survives_a_throwing_callback(t):
    add_bridge_page(t.server, "/", BURST_PAGE)
    start_host(t, t.server.url("/"))
    seen = t.server.wait_for_report(60)
    check_equal(seen, {"count": 300, "inOrder": True, "thrownLeft": False,
                       "pageErrors": ["Error: page bug"]},
                "every answer arrived after the throwing one, which was reported")


if __name__ == "__main__":
    run_tests([test_switch_to_the_message_channel, test_iframes_find_no_message_handler,
               test_a_burst_of_answers_survives_a_throwing_callback])
