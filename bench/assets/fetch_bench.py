#!/usr/bin/env python3
"""Page fetch rate of kovra://localhost/index.html: the shell against the floor.

Runs assets_fetch_bench alternately in --shell, --shell-on-ui and --floor mode
(--runs times each, every run in a fresh home folder), and prints each run,
the medians and the best of the sequential and the concurrent rates (each run
already reports its best of five rounds), and the ratios to the floor.
"shell-on-ui" answers on the UI thread instead of the worker pool and shows
what that trip costs. Needs an X display; without one it runs itself again
under xvfb-run.

  fetch_bench.py --program build/release/bench/assets/assets_fetch_bench [--runs 5]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def run_once(program, mode, count, parallel):
    home = tempfile.mkdtemp(prefix="vorn-bench-assets-")
    try:
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), NO_AT_BRIDGE="1")
        done = subprocess.run([program, f"--{mode}", "--count", str(count),
                               "--parallel", str(parallel)],
                              env=env, capture_output=True, text=True, timeout=300)
        lines = [l for l in done.stdout.splitlines() if l.startswith("{")]
        if done.returncode != 0 or not lines:
            raise RuntimeError(f"{mode} run failed ({done.returncode}):\n{done.stderr}")
        result = json.loads(lines[-1])["result"]
        if result["bad"]:
            raise RuntimeError(f"{mode}: {result['bad']} fetches had a wrong answer")
        return result
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--parallel", type=int, default=16)
    args = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        xvfb = shutil.which("xvfb-run")
        if not xvfb:
            sys.exit("no DISPLAY and no xvfb-run")
        os.execv(xvfb, [xvfb, "-a", "-s", "-screen 0 1280x1024x24", sys.executable] + sys.argv)

    modes = ("shell", "shell-on-ui", "floor")
    rates = {mode: [] for mode in modes}
    for run in range(args.runs):
        for mode in modes:
            result = run_once(args.program, mode, args.count, args.parallel)
            rates[mode].append(result)
            print(f"run {run + 1} {mode:11}: sequential {result['sequentialPerSecond']:8.0f}/s"
                  f"  concurrent ({args.parallel} in flight) {result['concurrentPerSecond']:8.0f}/s",
                  flush=True)

    for label, pick in (("medians", statistics.median), ("best", max)):
        print(f"\n{label} over {args.runs} runs of {args.count} fetches each:")
        for kind in ("sequential", "concurrent"):
            rate = {m: pick(r[f"{kind}PerSecond"] for r in rates[m]) for m in modes}
            floor = rate["floor"]
            print(f"  {kind:10}: " + "  ".join(f"{m} {rate[m]:6.0f}/s" for m in modes) +
                  f"  shell/floor {rate['shell'] / floor:.2f}"
                  f"  shell-on-ui/floor {rate['shell-on-ui'] / floor:.2f}")

if __name__ == "__main__":
    main()
