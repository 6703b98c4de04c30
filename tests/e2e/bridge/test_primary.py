"""The scheme transport as a page sees it: answers, failures, the silent drop of
a wrong key, and the same from an https page."""

import os

from bridge_host import TEST_KEY, add_bridge_page, start_host
from harness import PageServer, check, check_equal, make_self_signed_certificate, run_tests

RAW_FETCHES = """<script>
async function raw(method, headers, body) {
  var response = await fetch('ipc://localhost/plugin%3Atest%7Cecho', {method: method, headers: headers, body: body});
  var names = ['Access-Control-Allow-Headers', 'Kovra-Response', 'Content-Type'];
  var seen = {};
  names.forEach(function (n) { seen[n] = response.headers.get(n); });
  return {status: response.status, headers: seen, body: await response.text()};
}
function headers(extra) {
  return Object.assign({'Content-Type': 'application/json', 'Kovra-Callback': '1',
                        'Kovra-Error': '2', 'Kovra-Invoke-Key': '@KEY@'}, extra);
}
(async function () {
  var out = {};
  try {
    out.options = await raw('OPTIONS', {});
    out.get = await raw('GET', {});
    var noKey = headers();
    delete noKey['Kovra-Invoke-Key'];
    out.noKey = await raw('POST', noKey, '{}');
    out.emptyJson = await raw('POST', headers(), '');
    out.html = await raw('POST', headers({'Content-Type': 'text/html'}), 'x');
    out.badJson = await raw('POST', headers(), '{"a": }');
    out.badCallback = await raw('POST', headers({'Kovra-Callback': 'x1'}), '{}');
    out.wrongKey = await within(raw('POST', headers({'Kovra-Invoke-Key': 'wrong-key-wrong-key!'}), '{}'), 1500);
    out.echo = await call('plugin:test|echo', {a: [1, 'é'], m: new Map([['k', 1]]), u: new Uint8Array([7, 8])});
    out.empty = await call('plugin:test|echo');
    out.rawOut = await call('plugin:test|echo', new Uint8Array([1, 2, 255]));
    out.rawArray = await call('plugin:test|echo', [3, 4]);
    out.rawIn = await call('plugin:test|raw', {size: 5});
    // Bodies around the sizes where the shell's reader grows its buffer.
    out.bodySizes = [];
    for (var size of [4095, 4096, 4097, 65536, 65537, 300000]) {
      var sent = new Uint8Array(size);
      for (var i = 0; i < size; i++) sent[i] = (i * 7 + 3) % 251;
      var back = new Uint8Array(await window.__KOVRA_INTERNALS__.invoke('plugin:test|echo', sent));
      out.bodySizes.push([size, back.length === size && back.every(function (b, i) { return b === sent[i]; })]);
    }
    out.err = await call('plugin:test|fail');
    out.later = await call('plugin:test|later');
    out.headers = await call('plugin:test|headers', {}, {headers: {'X-Custom': 'yes'}});
    out.refused = await call('plugin:window|set_title', {value: 'x'});
    out.noModule = await call('plugin:nothing|here');
    out.noCommand = await call('plugin:test|missing');
    out.appKey = await call('some_app_command');
  } catch (e) {
    out.error = String(e);
  }
  report(out);
})();
</script>""".replace("@KEY@", TEST_KEY)


def check_answers(out, stderr):
    check("error" not in out, f"page error: {out.get('error')}")
    cors = {"Access-Control-Allow-Origin", "Access-Control-Expose-Headers"}
    check_equal(out["options"]["status"], 200, "OPTIONS status")
    check_equal(out["options"]["body"], "", "OPTIONS body")
    check_equal((out["get"]["status"], out["get"]["body"]),
                (405, "only POST and OPTIONS are allowed"), "GET")
    check_equal((out["noKey"]["status"], out["noKey"]["body"]),
                (500, "missing Kovra-Invoke-Key header"), "missing key")
    check_equal(out["noKey"]["headers"]["Kovra-Response"], None, "no outcome on decode failure")
    check_equal((out["emptyJson"]["status"], out["emptyJson"]["body"]), (200, "{}"), "empty JSON")
    check_equal(out["emptyJson"]["headers"]["Kovra-Response"], "ok", "outcome header readable")
    check_equal((out["html"]["status"], out["html"]["body"]),
                (500, "content type text/html is not implemented"), "text/html")
    check(out["badJson"]["status"] == 500 and "line 1, column" in out["badJson"]["body"],
          f"bad JSON: {out['badJson']}")
    check_equal(out["badCallback"]["body"], "Kovra callback header value must be a numeric string",
                "bad callback")
    check_equal(out["wrongKey"], "pending", "wrong key gets no answer")
    check_equal(stderr.count("dropped a bridge call that carried a wrong bridge key"), 1,
                "one stderr line per dropped call")
    check("wrong-key-wrong-key!" not in stderr and TEST_KEY not in stderr, "stderr shows no key")

    check_equal(out["echo"], {"ok": True, "value": {"a": [1, "é"], "m": {"k": 1}, "u": [7, 8]}},
                "JSON round trip with the replacer")
    check_equal(out["empty"], {"ok": True, "value": {}}, "default payload")
    check_equal(out["rawOut"], {"ok": True, "arrayBuffer": [1, 2, 255]}, "raw body both ways")
    check_equal(out["rawArray"], {"ok": True, "arrayBuffer": [3, 4]}, "array payload as bytes")
    check_equal(out["rawIn"], {"ok": True, "arrayBuffer": [0, 1, 2, 3, 4]}, "raw answer")
    check_equal(out["bodySizes"], [[size, True] for size in (4095, 4096, 4097, 65536, 65537,
                                                             300000)],
                "raw bodies around the reader's buffer sizes come back whole")
    check_equal(out["err"], {"ok": False, "value": "test failure"}, "Err answer")
    check_equal(out["later"], {"ok": True, "value": "later"}, "answer from another thread")
    received = {name.lower(): value for name, value in out["headers"]["value"].items()}
    check_equal(received.get("x-custom"), "yes", "options headers reach the call")
    check_equal(out["refused"], {"ok": False,
                                 "value": "Command plugin:window|set_title not allowed by ACL"},
                "refusal")
    check_equal(out["noModule"], {"ok": False,
                                  "value": "Command plugin:nothing|here not allowed by ACL"},
                "ungranted module key")
    check_equal(out["noCommand"], {"ok": False,
                                   "value": "Command plugin:test|missing not allowed by ACL"},
                "ungranted command")
    check_equal(out["appKey"], {"ok": False,
                                "value": "Command some_app_command not allowed by ACL"},
                "application key from a remote page")


def test_answers_and_failures(t):
    add_bridge_page(t.server, "/", RAW_FETCHES)
    program = start_host(t, t.server.url("/"))
    out = t.server.wait_for_report(60)
    check_answers(out, program.stderr_text())


def test_from_an_https_page(t):
    cert, key = make_self_signed_certificate(t.temp_dir())
    secure = t.add_server(PageServer(tls=(cert, key)))
    page = """<script>
    call('plugin:test|echo', {over: location.protocol}).then(report);
    </script>"""
    add_bridge_page(secure, "/", page)
    start_host(t, secure.url("/"), {"VORN_BRIDGE_HOST_TRUST_CERT": cert})
    check_equal(secure.wait_for_report(60), {"ok": True, "value": {"over": "https:"}},
                "call from https")


if __name__ == "__main__":
    run_tests([test_answers_and_failures, test_from_an_https_page])
