"""A working day in a short time: one program keeps a page busy the way the
cloud application keeps it busy (calls on both channels, listeners added and
removed, emits, menus built and replaced, images made and closed, reloads and
navigations within the origin, windows with their web views opened and
closed, downloads), while the memory and open descriptors of its UI process
and web processes are sampled. Growth is reported per hour, from the samples
after the warm-up.

    PYTHONPATH=tests/e2e python3 tests/e2e/soak/soak.py --binary <vorn-desktop-testgrants> \\
        [--minutes 30] [--warmup-minutes 5]

The page needs every command granted to loopback pages (the testgrants
build). `make soak` runs it; the end-to-end suite runs a two-minute version.
"""

import argparse
import os
import shutil
import sys
import time

from harness import PageServer, XSession, processes
from harness.program import Program, ProgramEnvironment

CALLS_AT_ONCE = 100
CALLS_IN_TURN = 20
EMITS = 20

# One document's work; it reports what it saw, then reloads or navigates.
PAGE = """<!doctype html><title>soak</title><script>
(async function () {
  const K = window.__KOVRA__;
  const query = new URLSearchParams(location.search);
  const cycle = Number(query.get('cycle') || 0);
  const seen = {cycle: cycle, channel: cycle % 2 ? 'message' : 'scheme', calls: 0, answered: 0,
                wrong: 0, lost: 0, doubled: 0, emitted: 0, heard: 0, menus: 0, images: 0,
                windows: 0, downloads: 0, errors: []};
  // An answer for a callback no call waits for is an answer given twice:
  // every call of the document before is settled before it goes.
  const warn = console.warn;
  console.warn = function (text) {
    if (String(text).includes("Couldn't find callback id")) seen.doubled++;
  };
  const report = window.report;
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));
  const within = (promise, ms) => Promise.race([promise, pause(ms).then(() => { throw 'lost'; })]);
  async function call(i) {
    seen.calls++;
    try {
      const value = await within(K.path.join('soak', String(cycle), String(i)), 15000);
      if (value === 'soak/' + cycle + '/' + i) seen.answered++; else seen.wrong++;
    } catch (e) {
      if (e === 'lost') seen.lost++; else seen.errors.push('call: ' + e);
    }
  }
  async function step(name, work) {
    try { await work(); } catch (e) { seen.errors.push(name + ': ' + e); }
  }
  if (cycle % 2) {
    // This document's calls go over the message channel: the first call's
    // fetch fails and the sender stays on the other channel.
    const realFetch = window.fetch;
    window.fetch = function () { window.fetch = realFetch; return Promise.reject(new TypeError('switch')); };
  }
  await call(-1);
  const all = [];
  for (let i = 0; i < CALLS_AT_ONCE; i++) all.push(call(i));
  await Promise.all(all);
  for (let i = CALLS_AT_ONCE; i < CALLS_AT_ONCE + CALLS_IN_TURN; i++) await call(i);

  await step('events', async () => {
    let heard = 0;
    const unlisten = await K.event.listen('soak:tick', () => heard++);
    const other = await K.event.listen('soak:other', () => {});
    for (let i = 0; i < EMITS; i++) { await K.event.emit('soak:tick', {i: i}); seen.emitted++; }
    for (let waited = 0; heard < EMITS && waited < 5000; waited += 20) await pause(20);
    await pause(50);
    seen.heard += heard;
    await unlisten();
    await other();
  });
  await step('menu', async () => {
    const menu = await K.menu.Menu.new({items: [{text: 'Soak ' + cycle, items: [
        {id: 'soak-run-' + cycle, text: 'Run', action: () => {}},
        {item: 'Separator'}, {text: 'Mark', checked: cycle % 3 === 0}]}]});
    const previous = await menu.setAsAppMenu();
    if (previous) await previous.close();
    seen.menus++;
  });
  await step('image', async () => {
    const image = await K.image.Image.new(new Uint8Array(64 * 64 * 4).fill(cycle % 256), 64, 64);
    await image.size();
    await image.close();
    seen.images++;
  });
  if (cycle % 5 === 2) {
    await step('window', async () => {
      const label = 'soak-' + cycle;
      const win = new K.webviewWindow.WebviewWindow(label, {url: location.origin + '/child',
                                                             title: 'Soak child', width: 320, height: 200});
      await within(new Promise((done, fail) => {
        win.once('kovra://created', done);
        win.once('kovra://error', (e) => fail(e.payload));
      }), 15000);
      const gone = new Promise((done) => win.once('kovra://destroyed', done));
      await pause(300);
      await win.close();
      await within(gone, 15000);
      seen.windows++;
    });
  }
  if (cycle % 5 === 4) {
    await step('download', async () => {
      const link = document.createElement('a');
      link.href = '/download.bin';
      link.download = 'soak-' + cycle + '.bin';
      document.body.appendChild(link);
      link.click();
      link.remove();
      seen.downloads++;
      await pause(300);
    });
  }
  console.warn = warn;
  await report(seen);
  const next = '?cycle=' + (cycle + 1);
  if (cycle % 2) {
    history.replaceState(null, '', location.pathname + next);
    location.reload();
  } else {
    location.href = (location.pathname === '/' ? '/again' : '/') + next;
  }
})();
</script>"""

CHILD = "<!doctype html><title>Soak child</title><p>child</p>"


def page():
    return (PAGE.replace("CALLS_AT_ONCE", str(CALLS_AT_ONCE))
            .replace("CALLS_IN_TURN", str(CALLS_IN_TURN)).replace("EMITS", str(EMITS)))


def serve(server):
    server.add_page("/", page())
    server.add_page("/again", page())
    server.add_page("/child", CHILD)
    server.add_page("/download.bin", b"\0" * 64 * 1024, content_type="application/octet-stream",
                    headers={"Content-Disposition": "attachment"})


def _kib(pid, field, source):
    try:
        with open(f"/proc/{pid}/{source}") as handle:
            for line in handle:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def _fds(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return 0


def sample(program):
    """Memory (MiB) and open descriptors of the UI process and, summed, of its
    web processes."""
    web = processes.web_processes(program.pid)
    return {
        "ui_rss": _kib(program.pid, "Rss", "smaps_rollup") / 1024,
        "ui_pss": _kib(program.pid, "Pss", "smaps_rollup") / 1024,
        "ui_fds": _fds(program.pid),
        "web_rss": sum(_kib(pid, "Rss", "smaps_rollup") for pid in web) / 1024,
        "web_pss": sum(_kib(pid, "Pss", "smaps_rollup") for pid in web) / 1024,
        "web_fds": sum(_fds(pid) for pid in web),
        "web_processes": len(web),
    }


def per_hour(samples, key, warmup):
    """Least-squares growth of `key` per hour over the samples after `warmup` s."""
    points = [(s["at"], s[key]) for s in samples if s["at"] >= warmup]
    if len(points) < 2:
        return None
    mean_t = sum(t for t, _ in points) / len(points)
    mean_v = sum(v for _, v in points) / len(points)
    spread = sum((t - mean_t) ** 2 for t, _ in points)
    if spread == 0:
        return None
    return sum((t - mean_t) * (v - mean_v) for t, v in points) / spread * 3600


COUNTED = ("calls", "answered", "wrong", "lost", "doubled", "emitted", "heard", "menus", "images",
           "windows", "downloads")


def soak(server, program, seconds, sample_every, downloads_dir, log=print):
    """Runs the page in `program` for `seconds`; returns (totals, errors,
    samples). Each sample is taken every `sample_every` s, at "at" seconds."""
    totals = dict.fromkeys(COUNTED, 0)
    totals["cycles"] = 0
    errors = []
    samples = []
    started = time.monotonic()
    next_sample = started
    while True:
        now = time.monotonic()
        if now >= next_sample:
            one = sample(program)
            one["at"] = now - started
            samples.append(one)
            log(f"{one['at'] / 60:5.1f} min  UI {one['ui_rss']:6.1f} MiB rss {one['ui_pss']:6.1f} "
                f"pss {one['ui_fds']:3d} fds   web ({one['web_processes']}) {one['web_rss']:6.1f} "
                f"rss {one['web_pss']:6.1f} pss {one['web_fds']:3d} fds   {totals['cycles']} "
                f"documents")
            # The server keeps no log of a day's requests, the downloads
            # folder no day's files.
            with server._lock:
                server.requests.clear()
            shutil.rmtree(downloads_dir, ignore_errors=True)
            next_sample += sample_every
            if now - started >= seconds:
                return totals, errors, samples
        seen = server.wait_for_report(60, alive=program.running)
        if "cycle" not in seen:
            errors.append(f"page: {seen}")
            continue
        totals["cycles"] += 1
        for key in COUNTED:
            totals[key] += seen[key]
        errors += [f"document {seen['cycle']}: {e}" for e in seen["errors"]]


def summary(totals, errors, samples, warmup):
    lines = [f"{totals['cycles']} documents: {totals['calls']} calls, {totals['answered']} "
             f"answered, {totals['lost']} lost, {totals['wrong']} wrong, {totals['doubled']} "
             f"answered twice; {totals['emitted']} emits, {totals['heard']} heard; "
             f"{totals['menus']} menus, {totals['images']} images, {totals['windows']} windows, "
             f"{totals['downloads']} downloads; {len(errors)} errors"]
    lines += errors[:10]
    for key, unit in (("ui_rss", "MiB"), ("ui_pss", "MiB"), ("ui_fds", "fds"),
                      ("web_rss", "MiB"), ("web_pss", "MiB"), ("web_fds", "fds")):
        growth = per_hour(samples, key, warmup)
        first = [s[key] for s in samples if s["at"] >= warmup]
        figure = "n/a" if growth is None else f"{growth:+.1f} {unit}/h"
        span = f"{first[0]:.1f} -> {first[-1]:.1f}" if first else "no samples"
        lines.append(f"  {key:<8} after {warmup / 60:.1f} min: {span}   growth {figure}")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--warmup-minutes", type=float, default=5)
    parser.add_argument("--sample-seconds", type=float, default=60)
    args = parser.parse_args()
    processes.adopt_orphans()
    environment = ProgramEnvironment()
    try:
        with XSession() as x, PageServer() as server:
            serve(server)
            env = Program.build_env(x, environment,
                                    {"VORN_DESKTOP_URL": server.url("/")})
            program = Program([args.binary], env, os.path.join(environment.root, "stderr.txt"))
            try:
                totals, errors, samples = soak(
                    server, program, args.minutes * 60, args.sample_seconds,
                    os.path.join(environment.home, "Downloads"),
                    log=lambda text: print(text, file=sys.stderr, flush=True))
            except RuntimeError as failure:
                sys.exit(f"soak: {failure}:\n{program.stderr_text()[-4000:]}")
            finally:
                program.stop()
                processes.end_round_leftovers("soak", keep=x.pids())
    finally:
        environment.cleanup()
    print(summary(totals, errors, samples, args.warmup_minutes * 60))
    bad = totals["lost"] + totals["wrong"] + totals["doubled"] + len(errors)
    sys.exit(1 if bad or totals["heard"] != totals["emitted"] else 0)


if __name__ == "__main__":
    main()
