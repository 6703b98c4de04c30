"""Calls per second over the scheme and message-handler transports, and MB/s of a
channel stream, each beside the floor: the same engine and shell with bare
handlers that answer without decoding, key check, access check or dispatch.
The bridge and its floors run in one page, taking turns.

    PYTHONPATH=tests/e2e python3 bench/bridge/bridge_bench.py --host <vorn-bridge-host>
"""

import argparse
import json
import os
import sys

from harness import PageServer, XSession, processes
from harness.program import Program, ProgramEnvironment

CALLS = 10000
STREAM_MESSAGES = 64
MESSAGE_BYTES = 1024 * 1024

PAGE = """<script src="/channel.js"></script><script>
var invoke = window.__KOVRA_INTERNALS__.invoke;
async function sequential(n, one) { for (var i = 0; i < n; i++) await one(i); }
function concurrent(n, one) { var all = []; for (var i = 0; i < n; i++) all.push(one(i)); return Promise.all(all); }

// The bridge, and the bridge's own sender on bare handlers.
function bridgeNoop() { return invoke('plugin:test|noop'); }
function senderNoop() { return invoke('plugin:test|floor-noop'); }
function bridgeStream() {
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

// The bare page's calls: a fetch with the same headers, a posted array.
var waiting = new Map();
window.__bareAnswer = function (id) { var done = waiting.get(id); waiting.delete(id); done(null); };
function floorFetch(i) {
  return fetch('floor://localhost/plugin%3Atest%7Cnoop', {method: 'POST', body: '{}', headers: {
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
var floorPost = poster('plugin:test|noop');
var floorPostOneArgument = poster('plugin:test|one');
function floorStream() {
  var all = [];
  for (var i = 0; i < MESSAGES; i++) {
    all.push(fetch('bare://localhost/' + BYTES).then(function (r) { return r.arrayBuffer(); }));
  }
  return Promise.all(all).then(function (buffers) {
    return buffers.reduce(function (sum, b) { return sum + b.byteLength; }, 0);
  });
}

// Every mode runs `total` units in `turns` turns, one after another, the
// order reversed every other turn, so a change in the machine's speed falls
// on all modes alike. `run(units, fn)` returns the units it moved.
async function inTurns(phase, modes, total, turns, run) {
  var seconds = modes.map(function () { return 0; });
  var moved = modes.map(function () { return 0; });
  for (var turn = 0; turn < turns; turn++) {
    var order = modes.map(function (_, i) { return i; });
    if (turn % 2) order.reverse();
    for (var i of order) {
      var started = performance.now();
      moved[i] += await run(total / turns, modes[i][1]);
      seconds[i] += (performance.now() - started) / 1000;
    }
  }
  return modes.map(function (mode, i) { return [mode[0] + '|' + phase, moved[i], seconds[i]]; });
}
function calls(how) { return function (n, one) { return how(n, one).then(function () { return n; }); }; }
async function streams(n, one) { var bytes = 0; for (var i = 0; i < n; i++) bytes += await one(); return bytes; }

(async function () {
  var out = [];
  var scheme = [['bridge', bridgeNoop], ['scripts', senderNoop], ['floor', floorFetch]];
  for (var mode of scheme) await sequential(200, mode[1]);  // warm up
  out.push(...await inTurns('scheme sequential', scheme, CALLS, TURNS, calls(sequential)));
  out.push(...await inTurns('scheme concurrent', scheme, CALLS, CONCURRENT_TURNS, calls(concurrent)));
  var stream = [['bridge', bridgeStream], ['floor', floorStream]];
  for (var mode of stream) await mode[1]();  // the first also grows both processes' heaps
  out.push(...await inTurns('stream', stream, STREAM_TURNS, STREAM_TURNS, streams));
  // Switch this document's sender to the message-handler transport.
  var realFetch = window.fetch;
  window.fetch = function () { window.fetch = realFetch; return Promise.reject(new TypeError('switch')); };
  console.warn = function () {};
  var message = [['bridge', bridgeNoop], ['scripts', senderNoop], ['floor', floorPost],
                 ['floor-1', floorPostOneArgument]];
  for (var mode of message) await sequential(200, mode[1]);
  out.push(...await inTurns('message sequential', message, CALLS, TURNS, calls(sequential)));
  out.push(...await inTurns('message concurrent', message, CALLS, CONCURRENT_TURNS, calls(concurrent)));
  report(out);
})();
</script>"""

TURNS = 10
CONCURRENT_TURNS = 5
STREAM_TURNS = 3


def fill(page):
    return (page.replace("CONCURRENT_TURNS", str(CONCURRENT_TURNS))
            .replace("STREAM_TURNS", str(STREAM_TURNS)).replace("TURNS", str(TURNS))
            .replace("CALLS", str(CALLS)).replace("MESSAGES", str(STREAM_MESSAGES))
            .replace("BYTES", str(MESSAGE_BYTES)))


def run(host, x):
    """{(mode, phase): (units moved, seconds)} of one start of the host."""
    home = ProgramEnvironment()
    with PageServer() as server:
        with open(os.path.join(os.environ["VORN_BRIDGE_SCRIPTS"], "page_api", "channel.js")) as f:
            server.add_page("/channel.js", f.read(), content_type="text/javascript")
        server.add_page("/", fill(PAGE))
        env = Program.build_env(x, home, {"VORN_BRIDGE_HOST_URL": server.url("/"),
                                          "VORN_BRIDGE_HOST_FLOORS": "1"})
        program = Program([host], env, os.path.join(home.root, "host.stderr"))
        try:
            results = server.wait_for_report(600, alive=program.running)
        except RuntimeError:
            sys.exit(f"bridge_bench: the host ended before it reported:\n{program.stderr_text()}")
        finally:
            program.stop()
            # Each round starts as the first did: nothing of this one runs on.
            processes.end_round_leftovers("bridge_bench", keep=x.pids())
            x.forget_session()
            home.cleanup()
    if isinstance(results, dict):
        sys.exit(f"page failed: {results}")
    return {tuple(label.split("|", 1)): (moved, seconds) for label, moved, seconds in results}


PHASES = ["scheme sequential", "scheme concurrent", "message sequential", "message concurrent",
          "stream"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--json", help="also write the rates to this file")
    args = parser.parse_args()
    # The bridge and its floors share one web view and take turns inside each
    # phase; every round starts the host afresh. A figure is all its units
    # over all its time.
    # Two floors: a bare page's calls on bare handlers, and the bridge's own
    # page scripts (the same sender, callback table and answer reading) on
    # bare handlers, which leaves the shell's decoding, checks and dispatch as
    # the only difference.
    totals, per_round = {}, []
    processes.adopt_orphans()
    with XSession() as x:
        for _ in range(args.rounds):
            one = run(args.host, x)
            per_round.append(one)
            for key, (moved, seconds) in one.items():
                moved_before, seconds_before = totals.get(key, (0, 0))
                totals[key] = (moved_before + moved, seconds_before + seconds)
    rates = {}
    for (mode, phase), (moved, seconds) in totals.items():
        rate = moved / seconds / (1e6 if phase == "stream" else 1)
        name = {"floor-1": "floor"}.get(mode, mode)
        rates.setdefault(name, {})[phase + (", 1-arg" if mode == "floor-1" else "")] = rate
    bridge, floor, scripts_floor = rates["bridge"], rates["floor"], rates["scripts"]
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"calls": CALLS, "rounds": args.rounds, "bridge": bridge, "floor": floor,
                       "scripts_floor": scripts_floor}, out)
    print(f"{CALLS} trivial calls per mode and round ({TURNS} turns sequential, {CONCURRENT_TURNS} "
          f"of {CALLS // CONCURRENT_TURNS} in flight); {STREAM_TURNS} streams of "
          f"{STREAM_MESSAGES} x {MESSAGE_BYTES} raw bytes; {args.rounds} rounds, the bridge and "
          f"its floors in turns in one page")
    print(f"{'path':<22}{'bridge':>10}{'floor':>10}{'ratio':>7}{'scripts floor':>15}{'ratio':>7}"
          f"   ratio per round")
    for phase in PHASES:
        unit = "MB/s" if phase == "stream" else "calls/s"
        line = f"{phase:<22}{bridge[phase]:>10.0f}{floor[phase]:>10.0f}{bridge[phase] / floor[phase]:>7.2f}"
        if phase in scripts_floor:
            line += f"{scripts_floor[phase]:>15.0f}{bridge[phase] / scripts_floor[phase]:>7.2f}"
        else:
            line += f"{'-':>15}{'':>7}"
        spread = " ".join(f"{ratio(one, 'bridge', 'floor', phase):.2f}" for one in per_round)
        print(f"{line}   {spread}  {unit}")
    # The message floor answers with a call of the real answer's shape (id and
    # value). A call with one argument is also shown: the engine runs such a
    # script without compiling it, a path the two-argument answer cannot take.
    print("message floor answering with a one-argument call:")
    for phase in ["message sequential", "message concurrent"]:
        one = floor[phase + ", 1-arg"]
        spread = " ".join(f"{ratio(r, 'bridge', 'floor-1', phase):.2f}" for r in per_round)
        print(f"{phase:<22}{bridge[phase]:>12.0f}{one:>12.0f}{bridge[phase] / one:>8.2f}"
              f"   {spread}  calls/s")


def ratio(one_round, mode, floor_mode, phase):
    moved, seconds = one_round[(mode, phase)]
    floor_moved, floor_seconds = one_round[(floor_mode, phase)]
    return (moved / seconds) / (floor_moved / floor_seconds)


if __name__ == "__main__":
    main()
