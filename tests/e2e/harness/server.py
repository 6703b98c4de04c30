"""A threaded HTTP(S) server on 127.0.0.1 for test pages and their reports."""

import http.server
import json
import mimetypes
import os
import queue
import socket
import ssl
import threading
import time
import urllib.parse

# Defines report(value) in a page: POSTs the value as JSON to the server that
# served the harness, from any origin. `{origin}` is filled in by the server.
REPORT_SCRIPT = """<script>
window.report = function (value) {
  return fetch('{origin}/report', {method: 'POST', body: JSON.stringify(value), keepalive: true});
};
window.addEventListener('error', function (e) {
  report({uncaughtError: String(e.message), source: String(e.filename), line: e.lineno});
});
</script>"""


class _IPv6Server(http.server.ThreadingHTTPServer):
    address_family = socket.AF_INET6


class PageServer:
    """Serves in-memory pages (add_page) and, optionally, a folder; collects the
    JSON values that pages POST to /report.

    Every request is logged in `requests` as (method, path with query, headers).
    """

    def __init__(self, folder=None, tls=None, host="127.0.0.1", port=0):
        self.folder = folder
        self.host = host
        self.pages = {}
        self.requests = []
        self._reports = queue.Queue()
        self._lock = threading.Lock()
        handler = self._make_handler()
        server_class = _IPv6Server if ":" in host else http.server.ThreadingHTTPServer
        self._httpd = server_class((host, port), handler)
        self._httpd.daemon_threads = True
        self.scheme = "http"
        if tls:
            certfile, keyfile = tls
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certfile, keyfile)
            self._httpd.socket = context.wrap_socket(self._httpd.socket, server_side=True)
            self.scheme = "https"
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()

    @property
    def origin(self):
        host = f"[{self.host}]" if ":" in self.host else self.host
        return f"{self.scheme}://{host}:{self.port}"

    def url(self, path="/"):
        return self.origin + path

    def report_script(self):
        return REPORT_SCRIPT.replace("{origin}", self.origin)

    def add_page(self, path, body, content_type="text/html; charset=utf-8", headers=None,
                 with_report=True):
        """Serves `body` at `path`. HTML pages get report() first unless told not to."""
        if isinstance(body, str):
            if with_report and content_type.startswith("text/html"):
                body = self.report_script() + body
            body = body.encode()
        with self._lock:
            self.pages[path] = (content_type, body, dict(headers or {}))

    def wait_for_report(self, timeout=30, predicate=None, alive=None):
        """The next reported value (matching `predicate` if given), or raise
        TimeoutError. Non-matching values are dropped. With `alive` (say a
        Program's `running`), raises RuntimeError as soon as it turns false
        instead of waiting out the timeout."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no report within {timeout} s")
            try:
                value = self._reports.get(timeout=min(left, 0.5) if alive else left)
            except queue.Empty:
                if alive and not alive():
                    raise RuntimeError("the program ended before it reported")
                continue
            if predicate is None or predicate(value):
                return value

    def requests_for(self, path_prefix):
        with self._lock:
            return [r for r in self.requests if r[1].startswith(path_prefix)]

    def _lookup(self, path):
        with self._lock:
            if path in self.pages:
                return self.pages[path]
        if self.folder:
            relative = os.path.normpath(path.lstrip("/")) if path != "/" else "index.html"
            full = os.path.join(self.folder, relative)
            if not relative.startswith("..") and os.path.isfile(full):
                content_type = mimetypes.guess_type(full)[0] or "application/octet-stream"
                with open(full, "rb") as handle:
                    return (content_type, handle.read(), {})
        return None

    def _make_handler(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _record(self):
                with server._lock:
                    server.requests.append((self.command, self.path, dict(self.headers)))

            def _cors(self):
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "*")
                self.send_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS")

            def do_OPTIONS(self):
                self._record()
                self.send_response(204)
                self._cors()
                self.send_header("Content-Length", "0")
                self.end_headers()

            def do_POST(self):
                self._record()
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length)
                if urllib.parse.urlsplit(self.path).path == "/report":
                    try:
                        server._reports.put(json.loads(body or b"null"))
                    except ValueError:
                        server._reports.put({"unparsableReport": body.decode("utf-8", "replace")})
                self.send_response(204)
                self._cors()
                self.send_header("Content-Length", "0")
                self.end_headers()

            def do_GET(self):
                self._record()
                page = server._lookup(urllib.parse.urlsplit(self.path).path)
                if page is None:
                    body = b"not found"
                    self.send_response(404)
                    self.send_header("Content-Type", "text/plain")
                else:
                    content_type, body, headers = page
                    self.send_response(200)
                    self.send_header("Content-Type", content_type)
                    for name, value in headers.items():
                        self.send_header(name, value)
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        return Handler
