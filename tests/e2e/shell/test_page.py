"""What pages see of the shell: user scripts, the "ipc" message handler,
scheme round trips from http and https pages, and persistent site data."""

import os

from harness import PageServer, check, check_equal, make_self_signed_certificate, run_tests

# The driver injects, in order: 'first' (top frame), a counter (all frames),
# 'second' (top frame). The page's first inline script looks at them.
SCRIPTS_PAGE = """<!doctype html><script>
var seenAtStart = {order: window.__driverOrder || null, allFrames: window.__driverAllFrames || 0};
</script><iframe src="/frame"></iframe><script>
document.querySelector('iframe').addEventListener('load', function () {
  var w = this.contentWindow;
  report({top: seenAtStart,
          frame: {order: w.__driverOrder === undefined ? 'undefined' : w.__driverOrder,
                  allFrames: w.__driverAllFrames || 0}});
});
</script>"""

MESSAGES_PAGE = """<!doctype html><script>
var replies = [];
window.__driverReply = function (value) {
  replies.push(value);
  if (replies.length === 2) report(replies);
};
var ipc = window.ipc;
ipc.postMessage({not: 'a string'});
ipc.postMessage(42);
ipc.postMessage('hello \\u00e9\\u4e16');
ipc.postMessage('from-worker:late');
</script>"""

# Runs fetches against the driver's echo handlers and reports what came back.
SCHEME_PAGE = """<!doctype html><script>
async function echo(url, init) {
  var response = await fetch(url, init);
  return {status: response.status, exposed: response.headers.get('X-Echo'),
          body: await response.json()};
}
(async function () {
  var out = {origin: location.origin};
  try {
    var never = fetch('ipc://localhost/never').then(function () { out.neverAnswered = true; });
    out.post = await echo('ipc://localhost/echo?x=1', {
      method: 'POST', body: 'payload \\u00e9', headers: {'X-Test': 'yes'}});
    out.worker = await echo('ipc://localhost/worker', {method: 'POST', body: ''});
    out.status = await echo('kovra://localhost/status/418');
    out.get = await echo('kovra://localhost/index.html');
  } catch (e) {
    out.error = String(e);
  }
  report(out);
})();
</script>"""


def header(echo, name):
    values = [v for k, v in echo["headers"] if k.lower() == name.lower()]
    return values[0] if values else None


def test_user_scripts_run_at_document_start_in_order(t):
    t.server.add_page("/", SCRIPTS_PAGE)
    t.server.add_page("/frame", "<p>frame</p>", with_report=False)
    t.start_driver(t.server.url("/"))
    result = t.server.wait_for_report(60)
    check_equal(result["top"], {"order": ["first", "second"], "allFrames": 1},
                "scripts seen by the page's first inline script")
    check_equal(result["frame"], {"order": "undefined", "allFrames": 1},
                "scripts in the iframe (only the all-frames one runs)")


def test_message_handler_takes_strings_and_answers_through_evaluate(t):
    t.server.add_page("/", MESSAGES_PAGE)
    t.start_driver(t.server.url("/"))
    replies = t.server.wait_for_report(60)
    url = t.server.url("/")
    # Non-string messages were dropped: the first two replies are the strings.
    check_equal(replies[0], {"text": "hello \u00e9\u4e16", "url": url}, "reply on the UI thread")
    check_equal(replies[1], {"text": "from-worker:late", "url": url, "worker": True},
                "reply evaluated from a worker thread")


def check_scheme_round_trip(result, origin):
    check("error" not in result, f"fetch failed: {result.get('error')}")
    post = result["post"]
    check_equal(post["status"], 200, "status")
    check_equal(post["exposed"], "yes", "exposed answer header")
    body = post["body"]
    check_equal((body["scheme"], body["method"], body["uri"], body["body"], body["webview"]),
                ("ipc", "POST", "ipc://localhost/echo?x=1", "payload \u00e9", "main"),
                "request as the handler saw it")
    check_equal(header(body, "X-Test"), "yes", "page header reaches the handler")
    check_equal(header(body, "Origin"), origin, "Origin header")
    check_equal(body["handlerThread"], "ui", "handler thread")
    worker = result["worker"]["body"]
    check_equal((worker["answerThread"], worker["body"]), ("other", ""),
                "answer from a worker thread, empty body")
    check_equal(result["status"]["status"], 418, "status set by the handler")
    check_equal((result["get"]["body"]["method"], result["get"]["body"]["body"]), ("GET", None),
                "GET carries no body")
    check("neverAnswered" not in result, "an unanswered request must stay pending")


def test_scheme_round_trip_from_http_page(t):
    t.server.add_page("/", SCHEME_PAGE)
    t.start_driver(t.server.url("/"))
    check_scheme_round_trip(t.server.wait_for_report(60), t.server.origin)


def test_scheme_round_trip_from_https_page(t):
    cert, key = make_self_signed_certificate(t.temp_dir(), "127.0.0.1")
    secure = t.add_server(PageServer(tls=(cert, key)))
    secure.add_page("/", SCHEME_PAGE)
    t.start_driver(secure.url("/"), {"VORN_DRIVER_TRUST_CERT": cert,
                                     "VORN_DRIVER_TRUST_HOST": "127.0.0.1"})
    check_scheme_round_trip(secure.wait_for_report(60), secure.origin)


def test_untrusted_certificate_is_refused_without_the_test_trust(t):
    cert, key = make_self_signed_certificate(t.temp_dir(), "127.0.0.1")
    secure = t.add_server(PageServer(tls=(cert, key)))
    secure.add_page("/", "<script>report('loaded')</script>")
    program = t.start_driver(secure.url("/"))
    t.window(program, "VORN")
    try:
        secure.wait_for_report(5)
    except TimeoutError:
        return
    raise AssertionError("a page with a self-signed certificate loaded without being trusted")


PERSIST_PAGE = """<!doctype html><script>
var before = {stored: localStorage.getItem('kept'), cookie: document.cookie};
localStorage.setItem('kept', 'yes');
document.cookie = 'kept=yes; Max-Age=3600; Path=/';
report(before);
</script>"""


def test_site_data_survives_restart_in_the_application_folder(t):
    t.server.add_page("/", PERSIST_PAGE)
    first = t.start_driver(t.server.url("/"))
    check_equal(t.server.wait_for_report(60), {"stored": None, "cookie": ""}, "first run")
    from harness import xwindows
    xwindows.close_window(t.display, t.window(first, "VORN"))
    check_equal(first.wait(20), 0, "first run exit status")
    t.start_driver(t.server.url("/"))
    check_equal(t.server.wait_for_report(60), {"stored": "yes", "cookie": "kept=yes"},
                "second run sees the first run's data")
    data = os.path.join(t.env.vars["XDG_DATA_HOME"], "app.vorn.desktop.driver")
    check(os.path.isfile(os.path.join(data, "cookies.sqlite")), f"no cookie file in {data}")
    check(os.path.isdir(os.path.join(data, "localstorage")), f"no local storage in {data}")


if __name__ == "__main__":
    run_tests([
        test_user_scripts_run_at_document_start_in_order,
        test_message_handler_takes_strings_and_answers_through_evaluate,
        test_scheme_round_trip_from_http_page,
        test_scheme_round_trip_from_https_page,
        test_untrusted_certificate_is_refused_without_the_test_trust,
        test_site_data_survives_restart_in_the_application_folder,
    ])
