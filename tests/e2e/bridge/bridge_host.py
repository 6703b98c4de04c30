"""Starting the bridge host (see bridge_host.cpp) from a test."""

import os

from harness import check

# A fixed key so tests can look for it; Z85 characters only.
TEST_KEY = "Kq7.w}x3=Hb9-A0z!Vr2"

# Helpers every bridge test page gets after report(): call(cmd, payload,
# options) settles to {ok, value} or {err}, and describe() makes answers
# comparable from Python.
PRELUDE = """<script>
window.describe = function (value) {
  if (value instanceof ArrayBuffer) return {arrayBuffer: Array.from(new Uint8Array(value))};
  if (Array.isArray(value)) return {array: value};
  return {value: value};
};
window.call = function (cmd, payload, options) {
  return window.__KOVRA_INTERNALS__.invoke(cmd, payload, options).then(
    function (value) { return Object.assign({ok: true}, describe(value)); },
    function (error) { return Object.assign({ok: false}, describe(error)); });
};
window.within = function (promise, ms) {
  return Promise.race([promise, new Promise(function (r) { setTimeout(function () { r('pending'); }, ms); })]);
};
</script>"""


def host_path():
    path = os.environ.get("VORN_BRIDGE_HOST")
    check(path and os.path.exists(path), "VORN_BRIDGE_HOST names the built host program")
    return path


def channel_class_source():
    with open(os.path.join(os.environ["VORN_BRIDGE_SCRIPTS"], "page_api", "channel.js")) as f:
        return f.read()


def add_bridge_page(server, path, body):
    server.add_page(path, PRELUDE + body)


def start_host(t, url, extra=None):
    env = {"VORN_BRIDGE_HOST_URL": url, "VORN_BRIDGE_HOST_KEY": TEST_KEY}
    env.update(extra or {})
    return t.start(host_path(), env)
