"""What the injected scripts define in a page of the main window, and what
they do not define in an iframe."""

from bridge_host import TEST_KEY, add_bridge_page, start_host
from harness import check, check_equal, run_tests

SCRIPTS_PAGE = """<script>
'use strict';
function strictAssign(target, name) {
  try { target[name] = 'replaced'; return 'no error'; } catch (e) { return e.name; }
}
function sloppyAssign(target, name) {
  return Function('t', 'n', 't[n] = "replaced"; return t[n] === "replaced";')(target, name);
}
function descriptorOf(target, name) {
  var d = Object.getOwnPropertyDescriptor(target, name);
  return d ? [d.writable, d.enumerable, d.configurable] : null;
}
var internals = window.__KOVRA_INTERNALS__;
var readOnly = {};
[[window, '__KOVRA_INTERNALS__'], [window, 'isKovra'], [window, 'ipc'],
 [internals, 'invoke'], [internals, 'postMessage'], [internals, 'metadata'],
 [internals, 'runCallback'], [internals.plugins, 'path'],
 [window, '__KOVRA_EVENT_PLUGIN_INTERNALS__']].forEach(function (pair) {
  var name = pair[1];
  readOnly[name] = {descriptor: descriptorOf(pair[0], name), strict: strictAssign(pair[0], name),
                    sloppyReplaced: sloppyAssign(pair[0], name),
                    deleted: (function () { try { return delete pair[0][name]; } catch (e) { return e.name; } })()};
});
var keyVisible = [internals.postMessage, internals.invoke, internals.ipc, window.ipc.postMessage]
  .some(function (f) { return String(f).indexOf('@KEY@') >= 0; });
Object.prototype.__added = 1;
var frame = document.createElement('iframe');
frame.src = location.origin.replace('127.0.0.1', 'localhost') + '/frame';
window.addEventListener('message', function (event) {
  report({
    isKovra: window.isKovra,
    metadata: internals.metadata,
    pattern: internals.__KOVRA_PATTERN__,
    patternFrozen: Object.isFrozen(internals.__KOVRA_PATTERN__),
    path: internals.plugins.path,
    readOnly: readOnly,
    keyVisible: keyVisible,
    prototypeExtensible: ({}).__added === 1,
    convertFileSrc: internals.convertFileSrc('a b/c', 'ipc'),
    marker: window.__VORN_DESKTOP__ === true,
    frame: event.data,
  });
});
document.body.appendChild(frame);
</script>""".replace("@KEY@", TEST_KEY)

FRAME_PAGE = """<!doctype html><script>
parent.postMessage({internals: typeof window.__KOVRA_INTERNALS__, ipc: typeof window.ipc,
                    api: typeof window.__KOVRA__, isKovra: typeof window.isKovra}, '*');
</script>"""


def test_members_labels_and_frames(t):
    add_bridge_page(t.server, "/", "<!doctype html><body>" + SCRIPTS_PAGE)
    t.server.add_page("/frame", FRAME_PAGE, with_report=False)
    start_host(t, t.server.url("/").replace("127.0.0.1", "127.0.0.1"))
    seen = t.server.wait_for_report(60)
    check_equal(seen.get("isKovra"), True, "isKovra")
    check_equal(seen["metadata"], {"currentWindow": {"label": "main"},
                                   "currentWebview": {"label": "main"}}, "metadata")
    check_equal(seen["pattern"], {"pattern": "brownfield"}, "pattern record")
    check(seen["patternFrozen"], "pattern record is frozen")
    check_equal(seen["path"], {"sep": "/", "delimiter": ":"}, "path constants")
    for name, result in seen["readOnly"].items():
        check_equal(result["descriptor"], [False, False, False], f"{name} descriptor")
        check_equal(result["strict"], "TypeError", f"{name} strict assignment")
        check_equal(result["sloppyReplaced"], False, f"{name} sloppy assignment")
        check(result["deleted"] in (False, "TypeError"), f"{name} cannot be deleted")
    check(not seen["keyVisible"], "no exposed function's source carries the key")
    check(seen["prototypeExtensible"], "Object.prototype stays open without freezePrototype")
    check_equal(seen["convertFileSrc"], "ipc://localhost/a%20b%2Fc", "convertFileSrc")
    check(seen["marker"], "the web view's own script ran")
    check_equal(seen["frame"], {"internals": "undefined", "ipc": "undefined",
                                "api": "undefined", "isKovra": "undefined"}, "iframe globals")


PRINT_PAGE = """<script>
var before = window.print;
var result = window.print();
result.then(function (v) { report({resolved: v}); },
            function (e) { report({isPromise: result instanceof Promise, rejected: e,
                                   replaced: before !== undefined && String(before).indexOf('native') < 0}); });
</script>"""


def test_print_is_refused_by_the_access_rules(t):
    add_bridge_page(t.server, "/", PRINT_PAGE)
    start_host(t, t.server.url("/"))
    seen = t.server.wait_for_report(60)
    check_equal(seen.get("rejected"), "Command plugin:webview|print not allowed by ACL", "print")
    check(seen["isPromise"] and seen["replaced"], "print returns the invoke promise")


# The random source is made to repeat itself: two calls in flight must still
# get distinct ids and each its own answer.
COLLISION_PAGE = """<script>
var real = Crypto.prototype.getRandomValues;
var draws = [7, 7, 7, 9, 7, 11];
Crypto.prototype.getRandomValues = function (array) {
  if (draws.length) { array[0] = draws.shift(); return array; }
  return real.call(this, array);
};
var internals = window.__KOVRA_INTERNALS__;
var first = internals.transformCallback(function () {}, true);
var second = internals.transformCallback(function () {}, true);
internals.unregisterCallback(first);
internals.unregisterCallback(second);
Promise.all([internals.invoke('plugin:test|echo', {n: 1}),
             internals.invoke('plugin:test|echo', {n: 2})]).then(function (answers) {
  report({ids: [first, second], answers: answers, left: draws.length});
});
</script>"""


def test_callback_ids_are_never_shared(t):
    add_bridge_page(t.server, "/", COLLISION_PAGE)
    start_host(t, t.server.url("/"))
    seen = t.server.wait_for_report(60)
    check_equal(seen.get("ids"), [7, 9], "a drawn id that is taken is drawn again")
    check_equal(seen["answers"], [{"n": 1}, {"n": 2}], "each call gets its own answer")


if __name__ == "__main__":
    run_tests([test_members_labels_and_frames, test_print_is_refused_by_the_access_rules,
               test_callback_ids_are_never_shared])
