"""Nothing a page sends may crash the shell or stall its UI thread: a batch of
malformed requests and messages, then a normal call still answers."""

from bridge_host import TEST_KEY, add_bridge_page, start_host
from harness import check, check_equal, run_tests

MALFORMED_PAGE = """<script>
function randomBytes(n) { var b = new Uint8Array(n); for (var i = 0; i < n; i++) b[i] = Math.random() * 256; return b; }
function randomText(n) { var s = ''; for (var i = 0; i < n; i++) s += String.fromCharCode(32 + Math.random() * 95); return s; }
var good = {'Kovra-Callback': '1', 'Kovra-Error': '2', 'Kovra-Invoke-Key': '@KEY@'};
function post(path, headers, body) {
  return fetch('ipc://localhost/' + path, {method: 'POST', headers: headers, body: body})
    .then(function (r) { return r.status; }, function () { return 'rejected'; });
}
(async function () {
  var statuses = [];
  var sends = [];
  var deep = '['.repeat(200000) + ']'.repeat(200000);
  var bodies = [deep, '{"a":', '\\u0000', randomText(300), '"\\\\ud800"', '1e999999', '[' + '1,'.repeat(100000) + '1]'];
  bodies.forEach(function (body) {
    sends.push(post('plugin%3Atest%7Cecho', Object.assign({'Content-Type': 'application/json'}, good), body));
  });
  sends.push(post('plugin%3Atest%7Cecho', Object.assign({'Content-Type': 'application/octet-stream'}, good),
                  randomBytes(8 * 1024 * 1024)));
  sends.push(post('%FF%FE%C0%80' + encodeURIComponent(randomText(50)), good, randomBytes(100)));
  for (var i = 0; i < 40; i++) {
    var headers = {};
    ['Content-Type', 'Kovra-Callback', 'Kovra-Error', 'Kovra-Invoke-Key', 'X-' + i].forEach(function (name) {
      if (Math.random() < 0.7) headers[name] = randomText(Math.random() * 20);
    });
    if (Math.random() < 0.5) headers['Kovra-Callback'] = String(Math.random() * 1e12);
    // A request that happens to decode but has a wrong key stays pending.
    sends.push(within(post(encodeURIComponent(randomText(10)), headers, randomBytes(Math.random() * 2000)), 5000));
  }
  ['', 'null', '[]', '[1,2,3,4,5,6]', '{"cmd":1}', deep, randomText(5000),
   '{"cmd":"plugin:test|echo","callback":1,"error":2,"payload":{},"__KOVRA_INVOKE_KEY__":"@KEY@","options":{"headers":{"a\\nb":"c"}}}',
   '{"cmd":"plugin:test|echo","callback":"x","error":2,"payload":{},"__KOVRA_INVOKE_KEY__":"@KEY@"}',
   '["plugin:test|echo",1,2,' + deep + ',null,"@KEY@"]'].forEach(function (text) {
    window.ipc.postMessage(text);
  });
  [42, {a: 1}, null].forEach(function (value) {
    window.ipc.postMessage(value);
  });
  statuses = await Promise.all(sends);
  var started = Date.now();
  var after = await within(call('plugin:test|echo', {still: 'answering'}), 10000);
  report({statuses: statuses, after: after, ms: Date.now() - started});
})();
</script>""".replace("@KEY@", TEST_KEY)


def test_malformed_batch_then_a_normal_call(t):
    add_bridge_page(t.server, "/", MALFORMED_PAGE)
    program = start_host(t, t.server.url("/"))
    out = t.server.wait_for_report(120)
    check(program.running(), "the shell is still running")
    check_equal(out["after"], {"ok": True, "value": {"still": "answering"}}, "normal call")
    # Every malformed request got an answer (or was dropped for its key):
    # none crashed the handler, and the page saw statuses, not a dead scheme.
    check(all(s in (200, 500, "rejected", "pending") for s in out["statuses"]), f"statuses {out['statuses']}")
    check_equal(out["statuses"][0], 500, "overly deep JSON is refused")
    check_equal(out["statuses"][7], 200, "8 MiB raw body echoed")


if __name__ == "__main__":
    run_tests([test_malformed_batch_then_a_normal_call])
