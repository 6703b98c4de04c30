"""Loopback is never proxied: with a proxy in the environment, pages on
localhost, 127.0.0.0/8 and [::1] come from their own servers, while other
hosts still go through the proxy and the user's own no_proxy still holds."""

import http.server
import threading

from harness import PageServer, check_equal, run_tests

PROXY_ONLY_HOST = "vorn-proxy-only.test"  # no resolver knows it; only the proxy answers
DIRECT_HOST = "vorn-direct.test"  # named in the user's no_proxy


class AnsweringProxy:
    """An HTTP proxy on 127.0.0.1 that answers every request itself and logs
    the absolute addresses it was asked for."""

    def __init__(self):
        self.asked = []
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def answer(self):
                length = int(self.headers.get("Content-Length") or 0)
                self.rfile.read(length)
                proxy.asked.append(self.path)
                body = b"from the proxy"
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            do_GET = do_POST = do_OPTIONS = answer

        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._httpd.daemon_threads = True
        self.url = f"http://127.0.0.1:{self._httpd.server_address[1]}"

    def __enter__(self):
        threading.Thread(target=self._httpd.serve_forever, daemon=True).start()
        return self

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()


def page(targets):
    fetches = ",".join(f"{name!r}: await get({url!r})" for name, url in targets.items())
    return f"""<script>
async function get(url) {{
  try {{ return await (await fetch(url)).text(); }} catch (e) {{ return 'failed'; }}
}}
(async () => report({{{fetches}}}))();
</script>"""


def test_loopback_goes_direct_and_other_hosts_through_the_proxy(t):
    proxy = t.add_server(AnsweringProxy())
    servers = {"localhost": t.server, "127.0.0.2": t.add_server(PageServer(host="127.0.0.2")),
               "[::1]": t.add_server(PageServer(host="::1"))}
    for server in servers.values():
        server.add_page("/answer", "from the server", "text/plain",
                        {"Access-Control-Allow-Origin": "*"})
    targets = {host: f"http://{host}:{server.port}/answer" for host, server in servers.items()}
    targets["named"] = f"http://{PROXY_ONLY_HOST}/answer"
    targets["direct"] = f"http://{DIRECT_HOST}/answer"
    t.server.add_page("/", page(targets))
    env = {"http_proxy": proxy.url, "HTTP_PROXY": proxy.url, "no_proxy": DIRECT_HOST,
           "NO_PROXY": None}
    t.start_program(t.server.url("/"), env)
    seen = t.server.wait_for_report(60)
    check_equal(seen, {"localhost": "from the server", "127.0.0.2": "from the server",
                       "[::1]": "from the server", "named": "from the proxy",
                       "direct": "failed"}, "where each answer came from")
    check_equal(proxy.asked, [f"http://{PROXY_ONLY_HOST}/answer"], "what the proxy was asked for")


if __name__ == "__main__":
    run_tests([test_loopback_goes_direct_and_other_hosts_through_the_proxy])
