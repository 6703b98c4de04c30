"""Page events per second in the real program: emit to one listener of the
same page, one at a time and with 100 in flight, beside plain bridge calls
(app name) of the same run; and the time for one emit to reach 1,000
listeners.

    PYTHONPATH=tests/e2e python3 bench/events/events_bench.py --binary <vorn-desktop>
"""

import argparse
import json
import sys

from harness import PageServer, XSession, processes
from harness.program import Program, ProgramEnvironment

EVENTS = 5000
IN_FLIGHT = 100
FAN_OUT = 1000
FAN_OUT_ROUNDS = 20

PAGE = """<script>
const K = window.__KOVRA_INTERNALS__;
const waiting = new Map();
function emitOne(i) {
  return new Promise(function (delivered) {
    waiting.set(i, delivered);
    K.invoke('plugin:event|emit', {event: 'bench', payload: i});
  });
}
function callOne() { return K.invoke('plugin:app|name'); }
async function sequential(n, one) { for (let i = 0; i < n; i++) await one(i); }
// `width` workers, each running its share one after another.
async function inFlight(n, width, one) {
  let next = 0;
  async function worker() { while (next < n) await one(next++); }
  const all = [];
  for (let w = 0; w < width; w++) all.push(worker());
  await Promise.all(all);
}
async function timed(label, n, run) {
  const started = performance.now();
  await run();
  const seconds = (performance.now() - started) / 1000;
  return [label, n / seconds, seconds];
}
(async function () {
  await K.invoke('plugin:event|listen', {event: 'bench', target: {kind: 'Any'},
      handler: K.transformCallback(function (e) {
        const done = waiting.get(e.payload); waiting.delete(e.payload); done(); })});
  const out = [];
  await sequential(200, emitOne);  // warm up
  await sequential(200, callOne);
  out.push(await timed('emit sequential', EVENTS, () => sequential(EVENTS, emitOne)));
  out.push(await timed('emit 100 in flight', EVENTS, () => inFlight(EVENTS, IN_FLIGHT, emitOne)));
  out.push(await timed('call sequential', EVENTS, () => sequential(EVENTS, callOne)));
  out.push(await timed('call 100 in flight', EVENTS, () => inFlight(EVENTS, IN_FLIGHT, callOne)));

  let reached = 0, allReached = null;
  const counter = K.transformCallback(function () {
    if (++reached === FAN_OUT && allReached) allReached();
  });
  for (let i = 0; i < FAN_OUT; i++) {
    await K.invoke('plugin:event|listen', {event: 'fan', target: {kind: 'Any'}, handler: counter});
  }
  const times = [];
  for (let round = 0; round < ROUNDS; round++) {
    reached = 0;
    const started = performance.now();
    await new Promise(function (done) {
      allReached = done;
      K.invoke('plugin:event|emit', {event: 'fan', payload: round});
    });
    times.push(performance.now() - started);
  }
  times.sort((a, b) => a - b);
  out.push(['one emit to 1000 listeners, median ms', times[times.length >> 1], times.length]);
  report(out);
})();
</script>"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--json", help="also write the results to this file")
    args = parser.parse_args()
    page = (PAGE.replace("EVENTS", str(EVENTS)).replace("IN_FLIGHT", str(IN_FLIGHT))
            .replace("FAN_OUT", str(FAN_OUT)).replace("ROUNDS", str(FAN_OUT_ROUNDS)))
    processes.adopt_orphans()
    with XSession() as x, PageServer() as server:
        server.add_page("/", page)
        environment = ProgramEnvironment()
        program = Program([args.binary],
                          Program.build_env(x, environment,
                                            {"VORN_DESKTOP_URL": server.url("/")}),
                          environment.root + "/stderr.txt")
        try:
            results = server.wait_for_report(600, alive=program.running)
        except RuntimeError:
            sys.exit(f"events_bench: the program ended before it reported:\n{program.stderr_text()}")
        finally:
            program.stop()
            processes.end_round_leftovers("events_bench", keep=x.pids())
            environment.cleanup()
    if args.json:
        with open(args.json, "w") as out:
            json.dump({label: value for label, value, _ in results}, out)
    for label, value, extra in results:
        if label.startswith("one emit"):
            print(f"{label:40s} {value:10.2f}   over {extra} rounds")
        else:
            print(f"{label:40s} {value:10.0f} /s   ({extra:.2f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
