"""Channel streams: ordering across direct and fetched messages, the end
record, the fetch command's failures, and raw data on both transports."""

from bridge_host import add_bridge_page, channel_class_source, start_host
from harness import check, check_equal, run_tests

CHANNEL_PAGE = """<script src="/channel.js"></script><script>
function stream(messages, worker) {
  return new Promise(function (resolve) {
    var got = [];
    var channel = new Channel(function (message) {
      got.push(message instanceof ArrayBuffer ? {buffer: message.byteLength}
               : Array.isArray(message) ? {array: message.length} : {text: message.length});
    });
    call('plugin:test|stream', {channel: channel, messages: messages, worker: !!worker}).then(function (answer) {
      // Give fetched messages and the end record time to land.
      setTimeout(function () {
        resolve({answer: answer, got: got,
                 callbackLeft: window.__KOVRA_INTERNALS__.callbacks.has(channel.id),
                 wire: JSON.stringify({c: channel}), ipcKey: channel.__KOVRA_TO_IPC_KEY__(),
                 id: channel.id});
      }, 700);
    });
  });
}
function fetchData(id) {
  return call('plugin:__KOVRA_CHANNEL__|fetch', null,
              id === undefined ? undefined : {headers: {'Kovra-Channel-Id': String(id)}});
}
(async function () {
  var out = {};
  try {
    out.ordered = await stream([{json: 10000}, {json: 10}]);
    out.doubleFetch = await fetchData(0);
    out.noHeader = await fetchData();
    out.badHeader = await fetchData('x');
    out.raw = await stream([{raw: 2000}, {raw: 10}, {raw: 1023}, {raw: 1024}]);
    var many = [];
    for (var i = 0; i < 40; i++) many.push(i % 3 ? {json: 10 + i} : {raw: 1500 + i});
    out.worker = await stream(many, true);
    // The same after the scheme transport has failed once.
    var realFetch = window.fetch;
    window.fetch = function () { window.fetch = realFetch; return Promise.reject(new TypeError('x')); };
    console.warn = function () {};
    out.fallback = await stream([{raw: 3000}, {json: 9000}, {raw: 5}]);
  } catch (e) {
    out.error = String(e);
  }
  report(out);
})();
</script>"""


def test_channel_messages(t):
    t.server.add_page("/channel.js", channel_class_source(), content_type="text/javascript")
    add_bridge_page(t.server, "/", CHANNEL_PAGE)
    start_host(t, t.server.url("/"))
    out = t.server.wait_for_report(90)
    check("error" not in out, f"page error: {out.get('error')}")

    ordered = out["ordered"]
    check_equal(ordered["answer"], {"ok": True, "value": 2}, "stream answer")
    check_equal(ordered["got"], [{"text": 9998}, {"text": 8}], "fetched then direct, in order")
    check_equal(ordered["callbackLeft"], False, "the end record removes the callback")
    check_equal(ordered["wire"], '{"c":"__CHANNEL__:%d"}' % ordered["id"], "JSON form")
    check_equal(ordered["ipcKey"], "__CHANNEL__:%d" % ordered["id"], "wire form")

    check_equal(out["doubleFetch"], {"ok": False, "value": "data not found"}, "second fetch")
    check_equal(out["noHeader"], {"ok": False, "value": "missing channel id header"}, "no header")
    check_equal(out["badHeader"], {"ok": False, "value": "missing channel id header"},
                "non-numeric id")

    check_equal(out["raw"]["got"], [{"buffer": 2000}, {"buffer": 10}, {"buffer": 1023},
                                    {"buffer": 1024}], "raw messages as ArrayBuffers in order")
    expected = [{"text": 8 + i} if i % 3 else {"buffer": 1500 + i} for i in range(40)]
    check_equal(out["worker"]["got"], expected, "sends from a worker thread in order")
    check_equal(out["worker"]["callbackLeft"], False, "worker stream ended")

    check_equal(out["fallback"]["got"], [{"array": 3000}, {"text": 8998}, {"buffer": 5}],
                "after the switch, fetched raw data arrives as an array")


if __name__ == "__main__":
    run_tests([test_channel_messages])
