#!/usr/bin/env python3
"""Runs every benchmark once and prints one table: each figure of the program
beside its floor, the ratio, and what the floor is. `make bench` runs it;
the figures vary by machine and by what else runs on it.

  bench_table.py --source . --program <vorn-desktop> --startup-floor <startup_floor>
                 --host <vorn-bridge-host> --url-bench <url_bench> --access-bench <access_bench>
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile


def run(argv, env=None):
    done = subprocess.run(argv, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"bench: {' '.join(argv)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


def run_json(argv, env=None):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        run(argv + ["--json", out.name], env)
        return json.load(open(out.name))


def e2e_env(source):
    return dict(os.environ, PYTHONPATH=os.path.join(source, "tests", "e2e"),
                VORN_BRIDGE_SCRIPTS=os.path.join(source, "src", "bridge", "scripts"))


def url_figures(program):
    text = run([program])
    parse = re.search(r"url parse without base: +([\d.]+) CPU ns", text)
    floor = re.search(r"url floor \(copy\): +([\d.]+) CPU ns", text)
    if not parse or not floor:
        sys.exit(f"bench: unexpected url_bench output:\n{text}")
    return float(parse.group(1)), float(floor.group(1))


def access_figures(program):
    report = json.loads(run([program, "--benchmark_format=json", "--benchmark_min_time=0.2"]))
    times = {b["name"]: b["cpu_time"] for b in report["benchmarks"]}
    return (times["decide/remote_admitted"], times["decideFirst/remote_admitted"],
            times["floor_lookup"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, help="the source folder")
    for name in ("program", "startup-floor", "host", "url-bench", "access-bench"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--startup-runs", type=int, default=15)
    parser.add_argument("--bridge-rounds", type=int, default=3)
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    program = args.program
    bench = os.path.join(source, "bench")
    load_before = os.getloadavg()

    print("start-up and memory ...", file=sys.stderr, flush=True)
    startup = run_json([sys.executable, os.path.join(bench, "startup", "startup_bench.py"),
                        "--shell", program,
                        "--floor", args.startup_floor,
                        "--runs", str(args.startup_runs)])
    print("bridge round trips and the stream ...", file=sys.stderr, flush=True)
    bridge = run_json([sys.executable, os.path.join(bench, "bridge", "bridge_bench.py"),
                       "--host", args.host,
                       "--rounds", str(args.bridge_rounds)], e2e_env(source))
    print("event delivery ...", file=sys.stderr, flush=True)
    events = run_json([sys.executable, os.path.join(bench, "events", "events_bench.py"),
                       "--binary", program], e2e_env(source))
    print("URL parse and access decision ...", file=sys.stderr, flush=True)
    url, url_floor = url_figures(args.url_bench)
    access, access_first, access_floor = access_figures(args.access_bench)
    load_after = os.getloadavg()

    b, f, scripts = bridge["bridge"], bridge["floor"], bridge["scripts_floor"]
    rows = [
        ("start-up to load event, median ms", startup["startup_ms"]["vorn-desktop"],
         startup["startup_ms"]["floor"], "bare WebKitGTK program, same page, sandboxed"),
        ("UI-process RSS after load, MiB", startup["ui_rss_mib"]["vorn-desktop"],
         startup["ui_rss_mib"]["floor"], "the same bare program's own process"),
        ("web-process RSS after load, MiB", startup["web_rss_mib"]["vorn-desktop"],
         startup["web_rss_mib"]["floor"], "the same bare program's web process"),
        ("scheme channel sequential, calls/s", b["scheme sequential"], f["scheme sequential"],
         "bare page, bare scheme handler, fixed answer"),
        ("scheme channel concurrent, calls/s", b["scheme concurrent"], f["scheme concurrent"],
         "the same, 2,000 calls in flight"),
        ("message channel sequential, calls/s", b["message sequential"],
         f["message sequential, 1-arg"], "bare message handler answering a one-argument call"),
        ("message channel concurrent, calls/s", b["message concurrent"],
         f["message concurrent, 1-arg"], "the same, 2,000 calls in flight"),
        # The bridge against its own page scripts on bare handlers: what the
        # shell's side costs, apart from the page scripts' share.
        ("scheme sequential, shell's part, calls/s", b["scheme sequential"],
         scripts["scheme sequential"], "the bridge's own page scripts on a bare handler"),
        ("scheme concurrent, shell's part, calls/s", b["scheme concurrent"],
         scripts["scheme concurrent"], "the same, 2,000 calls in flight"),
        ("message sequential, shell's part, calls/s", b["message sequential"],
         scripts["message sequential"], "the bridge's own page scripts, bare one-argument answer"),
        ("message concurrent, shell's part, calls/s", b["message concurrent"],
         scripts["message concurrent"], "the same, 2,000 calls in flight"),
        ("channel stream, MB/s", b["stream"], f["stream"],
         "bare page fetching the same bytes from a bare scheme"),
        ("event delivery sequential, events/s", events["emit sequential"],
         events["call sequential"], "a plain bridge call (app name), same run"),
        ("event delivery, 100 in flight, events/s", events["emit 100 in flight"],
         events["call 100 in flight"], "plain bridge calls, 100 in flight, same run"),
        ("URL parse without base, CPU ns/URL", url, url_floor,
         "copying each input into a string of its own"),
        ("access decision, repeated call, ns/call", access, access_floor,
         "hash lookup of the command name"),
        ("access decision, a page's first call, ns", access_first, access_floor,
         "the same lookup"),
    ]
    print(f"{'figure':<42}{'program':>10}{'floor':>10}{'ratio':>7}  floor")
    for label, value, floor, what in rows:
        print(f"{label:<42}{value:>10.1f}{floor:>10.1f}{value / floor:>7.2f}  {what}")
    print(f"ratio = program / floor (rates: higher is better; times and memory: lower is "
          f"better). Bridge: {bridge['calls']} calls per mode and round, in turns with its floors "
          f"in one page, {bridge['rounds']} rounds; start-up: {startup['runs']} alternating runs.")
    print(f"Load average (1 min) before {load_before[0]:.2f}, after {load_after[0]:.2f} on "
          f"{os.cpu_count()} CPUs. Figures vary by machine and load.")


if __name__ == "__main__":
    main()
