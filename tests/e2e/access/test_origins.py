"""Access decisions as pages of the real program meet them: the same calls
from 127.0.0.1, from localhost with and without a port, and from a loopback
address that no grant names."""

import http.server
import threading

from harness import PageServer, check, check_equal, run_tests

CALLS = """<script>
(async function () {
  function call(cmd) {
    return window.__KOVRA_INTERNALS__.invoke(cmd, {}).then(
      function (value) { return {ok: true, value: value}; },
      function (error) { return {ok: false, value: error}; });
  }
  var out = {origin: location.origin};
  try {
    out.version = await call('plugin:app|version');
    out.tray = await call('plugin:tray|new');
    out.appHide = await call('plugin:app|app_hide');
    out.thirdPiece = await call('plugin:app|version|extra');
    out.appKey = await call('open_document');
  } catch (e) {
    out.error = String(e);
  }
  report(out);
})();
</script>"""


def refused(cmd):
    return {"ok": False, "value": f"Command {cmd} not allowed by ACL"}


ALWAYS_REFUSED = {
    "appHide": refused("plugin:app|app_hide"),
    "thirdPiece": refused("plugin:app|version|extra"),
    "appKey": refused("open_document"),
}

# Past the check; dispatch knows no tray module.
GRANTED = dict(ALWAYS_REFUSED, tray={"ok": False, "value": "plugin tray not found"})

NOT_GRANTED = dict(ALWAYS_REFUSED,
                   version=refused("plugin:app|version"),
                   tray=refused("plugin:tray|new"))


def expect_answers(t, server, page_url, expected):
    t.start_program(page_url)
    out = server.wait_for_report(60)
    check("error" not in out, f"page error: {out.get('error')}")
    for name, answer in expected.items():
        check_equal(out.get(name), answer, f"{name} from {out.get('origin')}")
    return out


def expect_granted(t, server, page_url):
    out = expect_answers(t, server, page_url, GRANTED)
    # Whatever the app module answers, it is not the refusal.
    check(out.get("version") != refused("plugin:app|version"),
          f"version admitted from {out.get('origin')}: {out.get('version')}")


def test_granted_from_127_0_0_1(t):
    t.server.add_page("/app", CALLS)
    expect_granted(t, t.server, t.server.url("/app"))


def test_granted_from_localhost_with_port(t):
    t.server.add_page("/app", CALLS)
    expect_granted(t, t.server, f"http://localhost:{t.server.port}/app")


class _FixedPage(http.server.BaseHTTPRequestHandler):
    body = b""

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(self.body)))
        self.end_headers()
        self.wfile.write(self.body)


def test_granted_from_localhost_without_port(t):
    # The page must sit on the default port so that its address has none.
    handler = type("Page", (_FixedPage,), {"body": (t.server.report_script() + CALLS).encode()})
    try:
        httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 80), handler)
    except OSError as error:
        check(False, f"port 80 on 127.0.0.1 is needed for this test: {error}")
    httpd.daemon_threads = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    try:
        expect_granted(t, t.server, "http://localhost/app")
    finally:
        httpd.shutdown()
        httpd.server_close()


def test_refused_from_an_origin_without_grant(t):
    other = t.add_server(PageServer(host="127.0.0.2"))
    other.add_page("/app", CALLS)
    expect_answers(t, other, other.url("/app"), NOT_GRANTED)


if __name__ == "__main__":
    run_tests([test_granted_from_127_0_0_1, test_granted_from_localhost_with_port,
               test_granted_from_localhost_without_port, test_refused_from_an_origin_without_grant])
