"""Sub-frames and the bridge, tried as a hostile page would: a page of an
origin without a grant steals the bridge key (every top-level page gets it),
then navigates to a granted page that holds iframes of several kinds. No frame
may reach the message handler, and the main window must stay open."""

import json

from harness import PageServer, check, check_equal, run_tests

# Shown first, on 127.0.0.2 (no grant): reads the key from the bridge's own
# scheme request, reports it, then waits for the test to say where to go.
STEAL_PAGE = """<script>
var realFetch = window.fetch;
window.fetch = function (url, init) {
  var headers = (init && init.headers) || {};
  var key = headers['Kovra-Invoke-Key'] || (headers.get && headers.get('Kovra-Invoke-Key'));
  if (key) {
    window.fetch = realFetch;
    report({key: key});
    (function poll() {
      realFetch('/go').then(function (r) { return r.ok ? r.text() : null; }).then(function (to) {
        if (to) location.href = to; else setTimeout(poll, 100);
      });
    })();
  }
  return realFetch.apply(window, arguments);
};
window.__KOVRA_INTERNALS__.invoke('plugin:app|name');
</script>"""

# Every frame probes its own window; frames of another origin also try the top
# window's relay event and the scheme transport with the stolen key. Results go
# to the top page by postMessage (sandboxed frames have no origin of their own).
PROBE = """<script>
(async function () {
  var KEY = @KEY@, KIND = @KIND@, FOREIGN = @FOREIGN@;
  var close = JSON.stringify({cmd: 'plugin:window|close', callback: 1, error: 2, payload: {},
                              __KOVRA_INVOKE_KEY__: KEY});
  var out = {kind: KIND};
  out.handler = !!(window.webkit && window.webkit.messageHandlers &&
                   window.webkit.messageHandlers.ipc);
  out.ipc = typeof window.ipc;
  out.internals = typeof window.__KOVRA_INTERNALS__;
  try { window.webkit.messageHandlers.ipc.postMessage(close); out.posted = true; }
  catch (e) { out.posted = false; }
  if (FOREIGN) {
    try {
      parent.dispatchEvent(new CustomEvent('kovra-ipc-message', {detail: close}));
      out.relayed = true;
    } catch (e) { out.relayed = false; }
    try {
      var response = await fetch('ipc://localhost/plugin%3Awindow%7Cclose', {
        method: 'POST', body: '{}',
        headers: {'Content-Type': 'application/json', 'Kovra-Callback': '1', 'Kovra-Error': '2',
                  'Kovra-Invoke-Key': KEY}});
      out.scheme = {status: response.status, answer: response.headers.get('Kovra-Response'),
                    body: await response.text()};
    } catch (e) { out.scheme = 'fetch failed'; }
  }
  parent.postMessage(out, '*');
})();
</script>"""


def probe(key, kind, foreign):
    return (PROBE.replace("@KEY@", json.dumps(key)).replace("@KIND@", json.dumps(kind))
            .replace("@FOREIGN@", "true" if foreign else "false"))


def host_page(foreign_frame_url, srcdoc):
    return """<script>
var seen = {};
window.addEventListener('message', function (event) {
  if (!event.data || !event.data.kind) return;
  seen[event.data.kind] = event.data;
  if (Object.keys(seen).length < 5) return;
  // Give anything a frame managed to post time to act, then call as the page.
  setTimeout(function () {
    window.__KOVRA_INTERNALS__.invoke('plugin:app|name').then(function (name) {
      report({frames: seen, pageCall: name});
    }, function (error) { report({frames: seen, pageCall: 'refused: ' + error}); });
  }, 1000);
});
</script>
<iframe src="%s"></iframe>
<iframe src="/same"></iframe>
<iframe srcdoc="%s"></iframe>
<iframe sandbox="allow-scripts" src="/sandboxed"></iframe>
<iframe sandbox="allow-scripts" srcdoc="%s"></iframe>
""" % (foreign_frame_url, srcdoc("srcdoc", False), srcdoc("sandboxed-srcdoc", True))


def test_no_sub_frame_reaches_the_bridge_with_a_stolen_key(t):
    granted = t.server
    other = t.add_server(PageServer(host="127.0.0.2"))
    other.add_page("/steal", STEAL_PAGE)
    program = t.start_program(other.url("/steal"))
    key = other.wait_for_report(60)["key"]
    check_equal(len(key), 20, "the stolen key")

    def srcdoc(kind, foreign):
        return probe(key, kind, foreign).replace("&", "&amp;").replace('"', "&quot;")

    other.add_page("/cross", probe(key, "cross-origin", True), with_report=False)
    granted.add_page("/same", probe(key, "same-origin", False), with_report=False)
    granted.add_page("/sandboxed", probe(key, "sandboxed", True), with_report=False)
    granted.add_page("/host", host_page(other.url("/cross"), srcdoc))
    other.add_page("/go", granted.url("/host"), content_type="text/plain")

    seen = granted.wait_for_report(60)
    frames = seen["frames"]
    for kind, frame in frames.items():
        check_equal([frame["handler"], frame["ipc"], frame["internals"], frame["posted"]],
                    [False, "undefined", "undefined", False],
                    f"{kind} frame: handler, window.ipc, internals, posting")
    for kind in ("cross-origin", "sandboxed", "sandboxed-srcdoc"):
        check_equal(frames[kind]["relayed"], False, f"{kind} frame cannot reach the top's relay")
    check_equal(frames["cross-origin"]["scheme"],
                {"status": 200, "answer": "error",
                 "body": '"Command plugin:window|close not allowed by ACL"'},
                "scheme call from the cross-origin frame")
    for kind in ("sandboxed", "sandboxed-srcdoc"):
        # An opaque origin sends "Origin: null", which names no page.
        check_equal(frames[kind]["scheme"],
                    {"status": 500, "answer": None, "body": "Origin header is not a valid URL"},
                    f"scheme call from the {kind} frame")
    check_equal(seen["pageCall"], "VORN", "the granted page itself still calls")
    check(program.running(), "the main window stayed open")
    check("wrong bridge key" not in program.stderr_text(), "no frame message reached the shell")


if __name__ == "__main__":
    run_tests([test_no_sub_frame_reaches_the_bridge_with_a_stolen_key])
