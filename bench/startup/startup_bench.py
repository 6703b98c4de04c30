#!/usr/bin/env python3
"""Start-up of vorn-desktop against the floor, side by side in one run.

Measures, for each program, the time from just before the process is
started to the moment the page it opened reports its load event back to the
local server that served it (the page is the same for both; the report is a
POST sent from the load handler). Runs alternate between the programs, each
after one discarded warm-up run, and every program keeps its own home
folder, so site data exists from the second start on, as for a user.

Once the load is reported, and after a settling pause, it also reads the
resident set (VmRSS) of the program's own process and of its web process.

Prints the medians over --runs runs (at least 10) and their ratio. Needs an
X display; without one it starts Xvfb itself.

  startup_bench.py --shell build/release/src/vorn-desktop \
                   --floor build/release/bench/startup/startup_floor [--runs 15]
"""

import argparse
import http.server
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
from harness import processes  # noqa: E402  (the e2e harness, beside this folder)

PAGE = b"""<!doctype html><meta charset="utf-8"><title>start-up</title>
<p>start-up benchmark page</p>
<script>
addEventListener('load', function () {
  fetch('/loaded', {method: 'POST', body: 'x', keepalive: true});
});
</script>"""


class Server:
    """Serves PAGE on 127.0.0.1 and records when /loaded arrives."""

    def __init__(self):
        self.loaded = threading.Event()
        self.loaded_at = None
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(PAGE)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(PAGE)

            def do_POST(self):
                now = time.monotonic()
                self.rfile.read(int(self.headers.get("Content-Length", "0")))
                self.send_response(204)
                self.send_header("Content-Length", "0")
                self.end_headers()
                if self.path == "/loaded" and not outer.loaded.is_set():
                    outer.loaded_at = now
                    outer.loaded.set()

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def reset(self):
        self.loaded.clear()
        self.loaded_at = None


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1920x1080x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        number = pipe.readline().decode().strip()
    if not number:
        xvfb.kill()
        sys.exit("startup_bench: Xvfb did not start")
    return xvfb, ":" + number


def home_env(root, display):
    env = {k: v for k, v in os.environ.items() if not k.startswith("VORN_")}
    env.update({
        "HOME": root,
        "XDG_DATA_HOME": os.path.join(root, "data"),
        "XDG_CACHE_HOME": os.path.join(root, "cache"),
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "DISPLAY": display,
        "NO_AT_BRIDGE": "1",
    })
    env.pop("WAYLAND_DISPLAY", None)
    return env


# Time for the processes to settle after the load before their memory is read.
SETTLE_SECONDS = 0.5


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                # The parent id follows the command name, which may hold spaces.
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def web_process_rss_kib(pid):
    """The web process is a descendant (under the sandbox, a grandchild)."""
    total = 0
    for child in descendants(pid):
        try:
            with open(f"/proc/{child}/comm") as comm:
                if comm.read().startswith("WebKitWebProces"):
                    total += rss_kib(child)
        except OSError:
            pass
    return total


def one_run(argv, env, server, timeout, keep):
    """(seconds to the load event, UI-process RSS KiB, web-process RSS KiB);
    nothing of the run but the pids in `keep` is left running after it."""
    server.reset()
    started = time.monotonic()
    process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not server.loaded.wait(timeout):
            sys.exit(f"startup_bench: {argv[0]} did not load the page within {timeout} s")
        elapsed = server.loaded_at - started
        time.sleep(SETTLE_SECONDS)
        return elapsed, rss_kib(process.pid), web_process_rss_kib(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        processes.end_round_leftovers("startup_bench", keep=keep)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shell", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--json", help="also write the medians to this file")
    args = parser.parse_args()
    if args.runs < 10:
        sys.exit("startup_bench: use at least 10 runs")

    processes.adopt_orphans()
    xvfb = None
    display = os.environ.get("DISPLAY")
    if not display:
        xvfb, display = start_xvfb()
    keep = (xvfb.pid,) if xvfb else ()
    server = Server()
    programs = [
        ("vorn-desktop", lambda url: [args.shell], True),
        ("floor", lambda url: [args.floor, url], False),
        ("floor, unsandboxed", lambda url: [args.floor, "--no-sandbox", url], False),
    ]
    try:
        with tempfile.TemporaryDirectory(prefix="vorn-startup-bench-") as root:
            envs = []
            for index, (name, make_argv, takes_env_url) in enumerate(programs):
                env = home_env(os.path.join(root, str(index)), display)
                if takes_env_url:
                    env["VORN_DESKTOP_URL"] = server.url
                envs.append(env)
                one_run(make_argv(server.url), env, server, args.timeout, keep)  # warm-up
            times = [[] for _ in programs]
            ui_rss = [[] for _ in programs]
            web_rss = [[] for _ in programs]
            for _ in range(args.runs):
                for index, (name, make_argv, _) in enumerate(programs):
                    elapsed, ui, web = one_run(make_argv(server.url), envs[index], server,
                                               args.timeout, keep)
                    times[index].append(elapsed)
                    ui_rss[index].append(ui)
                    web_rss[index].append(web)
    finally:
        server.httpd.shutdown()
        if xvfb:
            xvfb.kill()
            xvfb.wait()

    medians = [statistics.median(t) * 1000 for t in times]
    print(f"start-up to page load, median of {args.runs} runs (process start -> load reported)")
    for (name, _, _), median, samples in zip(programs, medians, times):
        spread = f"min {min(samples) * 1000:.0f} / max {max(samples) * 1000:.0f} ms"
        print(f"  {name:<20} {median:8.1f} ms   ({spread})")
    print(f"  ratio vorn-desktop / floor:              {medians[0] / medians[1]:.3f}")
    print(f"  ratio vorn-desktop / unsandboxed floor:  {medians[0] / medians[2]:.3f}")
    ui_medians = [statistics.median(r) / 1024 for r in ui_rss]
    web_medians = [statistics.median(r) / 1024 for r in web_rss]
    print(f"resident set {SETTLE_SECONDS} s after the load, median (MiB)")
    for (name, _, _), ui, web in zip(programs, ui_medians, web_medians):
        print(f"  {name:<20} UI process {ui:7.1f}   web process {web:7.1f}")
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"runs": args.runs,
                       "startup_ms": dict(zip([p[0] for p in programs], medians)),
                       "ui_rss_mib": dict(zip([p[0] for p in programs], ui_medians)),
                       "web_rss_mib": dict(zip([p[0] for p in programs], web_medians))}, out)


if __name__ == "__main__":
    main()
