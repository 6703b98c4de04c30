"""Calls per second over the scheme and message-handler transports, and MB/s of a
channel stream, each beside the floor: the same engine and shell with bare
handlers that answer without decoding, key check, access check or dispatch.

    PYTHONPATH=tests/e2e python3 bench/bridge/bridge_bench.py --host <vorn-bridge-host>
"""

import argparse
import json
import os
import sys

from harness import PageServer, XSession
from harness.program import Program, ProgramEnvironment

CALLS = 10000
STREAM_MESSAGES = 64
MESSAGE_BYTES = 1024 * 1024

COMMON = """<script>
async function timed(label, n, run) {
  var started = performance.now();
  await run(n);
  var seconds = (performance.now() - started) / 1000;
  return [label, n / seconds, seconds];
}
async function sequential(n, one) { for (var i = 0; i < n; i++) await one(i); }
function concurrent(n, one) { var all = []; for (var i = 0; i < n; i++) all.push(one(i)); return Promise.all(all); }
</script>"""

BRIDGE_PAGE = COMMON + """<script src="/channel.js"></script><script>
var invoke = window.__KOVRA_INTERNALS__.invoke;
function noop() { return invoke('plugin:test|noop'); }
function stream() {
  return new Promise(function (resolve) {
    var received = 0, bytes = 0;
    var channel = new Channel(function (message) {
      bytes += message.byteLength;
      if (++received === MESSAGES) resolve(bytes);
    });
    var messages = [];
    for (var i = 0; i < MESSAGES; i++) messages.push({raw: BYTES});
    invoke('plugin:test|stream', {channel: channel, messages: messages});
  });
}
(async function () {
  var out = [];
  await sequential(200, noop);  // warm up
  out.push(await timed('scheme sequential', CALLS, function (n) { return sequential(n, noop); }));
  out.push(await timed('scheme concurrent', CALLS, function (n) { return concurrent(n, noop); }));
  if (location.search !== '?bare-handlers') {  // bare handlers carry no stream
    await stream();  // warm up: the first stream also pays for growing both processes' heaps
    var started = performance.now();
    var bytes = await stream();
    out.push(['stream', bytes / 1e6 / ((performance.now() - started) / 1000), bytes]);
  }
  // Switch this document to the message-handler transport.
  var realFetch = window.fetch;
  window.fetch = function () { window.fetch = realFetch; return Promise.reject(new TypeError('switch')); };
  console.warn = function () {};
  await sequential(200, noop);
  out.push(await timed('message sequential', CALLS, function (n) { return sequential(n, noop); }));
  out.push(await timed('message concurrent', CALLS, function (n) { return concurrent(n, noop); }));
  report(out);
})();
</script>"""

BARE_PAGE = COMMON + """<script>
var waiting = new Map();
window.__bareAnswer = function (id) { var done = waiting.get(id); waiting.delete(id); done(null); };
function fetchOne(i) {
  return fetch('ipc://localhost/plugin%3Atest%7Cnoop', {method: 'POST', body: '{}', headers: {
      'Content-Type': 'application/json', 'Kovra-Callback': String(i), 'Kovra-Error': String(i + 1),
      'Kovra-Invoke-Key': 'k'}}).then(function (r) { return r.json(); });
}
function poster(cmd) {
  return function (i) {
    return new Promise(function (resolve) {
      waiting.set(i, resolve);
      window.ipc.postMessage(JSON.stringify([i, cmd, i + 1, {}, {}, 'k']));
    });
  };
}
var postOne = poster('plugin:test|noop');
var postOneArgument = poster('plugin:test|one');
function fetchBytes() {
  return fetch('bare://localhost/' + BYTES).then(function (r) { return r.arrayBuffer(); });
}
(async function () {
  var out = [];
  await sequential(200, fetchOne);
  out.push(await timed('scheme sequential', CALLS, function (n) { return sequential(n, fetchOne); }));
  out.push(await timed('scheme concurrent', CALLS, function (n) { return concurrent(n, fetchOne); }));
  await concurrent(MESSAGES, fetchBytes);  // warm up, as on the bridge page
  var started = performance.now();
  var buffers = await concurrent(MESSAGES, fetchBytes);
  var bytes = buffers.reduce(function (sum, b) { return sum + b.byteLength; }, 0);
  out.push(['stream', bytes / 1e6 / ((performance.now() - started) / 1000), bytes]);
  await sequential(200, postOne);
  out.push(await timed('message sequential', CALLS, function (n) { return sequential(n, postOne); }));
  out.push(await timed('message concurrent', CALLS, function (n) { return concurrent(n, postOne); }));
  out.push(await timed('message sequential, 1-arg', CALLS, function (n) { return sequential(n, postOneArgument); }));
  out.push(await timed('message concurrent, 1-arg', CALLS, function (n) { return concurrent(n, postOneArgument); }));
  report(out);
})();
</script>"""


def fill(page):
    return (page.replace("CALLS", str(CALLS)).replace("MESSAGES", str(STREAM_MESSAGES))
            .replace("BYTES", str(MESSAGE_BYTES)))


def run(host, display, page, bare, path="/"):
    home = ProgramEnvironment()
    with PageServer() as server:
        with open(os.path.join(os.environ["VORN_BRIDGE_SCRIPTS"], "page_api", "channel.js")) as f:
            server.add_page("/channel.js", f.read(), content_type="text/javascript")
        server.add_page("/", fill(page))
        env = Program.build_env(display, home, {"VORN_BRIDGE_HOST_URL": server.url(path),
                                                "VORN_BRIDGE_HOST_BARE": bare})
        program = Program([host], env, os.path.join(home.root, "host.stderr"))
        try:
            results = server.wait_for_report(600)
        finally:
            program.stop()
            home.cleanup()
    if isinstance(results, dict):
        sys.exit(f"page failed: {results}")
    return {label: rate for label, rate, _ in results}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--json", help="also write the best rates to this file")
    args = parser.parse_args()
    # Floor and bridge alternate and each keeps its best round, so a busy
    # machine does not favour whichever ran in a quiet moment.
    # Two floors: a bare page on bare handlers, and the bridge's own page
    # scripts (the same sender, callback table and answer reading) on bare
    # handlers, which leaves the shell's decoding, checks and dispatch as the
    # only difference.
    floor, scripts_floor, bridge = {}, {}, {}
    runs = ((floor, BARE_PAGE, "1", "/"), (scripts_floor, BRIDGE_PAGE, "scripts", "/?bare-handlers"),
            (bridge, BRIDGE_PAGE, "0", "/"))
    with XSession() as x:
        for _ in range(args.rounds):
            for best, page, bare, path in runs:
                for label, rate in run(args.host, x.display, page, bare, path).items():
                    best[label] = max(best.get(label, 0), rate)
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"calls": CALLS, "rounds": args.rounds, "bridge": bridge, "floor": floor,
                       "scripts_floor": scripts_floor}, out)
    print(f"{CALLS} trivial calls per mode; stream of {STREAM_MESSAGES} x {MESSAGE_BYTES} raw "
          f"bytes; best of {args.rounds} alternating rounds")
    print(f"{'path':<22}{'bridge':>10}{'floor':>10}{'ratio':>7}{'scripts floor':>15}{'ratio':>7}")
    for label in ["scheme sequential", "scheme concurrent", "message sequential",
                  "message concurrent", "stream"]:
        unit = "MB/s" if label == "stream" else "calls/s"
        line = f"{label:<22}{bridge[label]:>10.0f}{floor[label]:>10.0f}{bridge[label] / floor[label]:>7.2f}"
        if label in scripts_floor:
            line += f"{scripts_floor[label]:>15.0f}{bridge[label] / scripts_floor[label]:>7.2f}"
        else:
            line += f"{'-':>15}{'':>7}"
        print(f"{line}  {unit}")
    # The message floor answers with a call of the real answer's shape (id and
    # value). A call with one argument is also shown: the engine runs such a
    # script without compiling it, a path the two-argument answer cannot take.
    print("message floor answering with a one-argument call:")
    for label in ["message sequential", "message concurrent"]:
        one = floor[label + ", 1-arg"]
        print(f"{label:<22}{bridge[label]:>12.0f}{one:>12.0f}{bridge[label] / one:>8.2f}  calls/s")


if __name__ == "__main__":
    main()
