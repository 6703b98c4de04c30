"""Time per menu call in the real program, measured by the page from call to
answer: `new` of a menu with 1,000 items in 10 submenus, `items` on that
menu and on one of its submenus (100 items), and `set_as_app_menu` of it
(which shows it in the window's menu bar before answering); beside a plain
bridge call (app name) of the same run.

    PYTHONPATH=tests/e2e python3 bench/menu/menu_bench.py --binary <vorn-desktop>
"""

import argparse
import sys

from harness import PageServer, XSession, processes
from harness.program import Program, ProgramEnvironment

ROUNDS = 15

PAGE = """<script>
const K = window.__KOVRA_INTERNALS__;
const menu = (command, args) => K.invoke('plugin:menu|' + command, args);
const handler = '__CHANNEL__:' + K.transformCallback(function () {});
function description() {
  const submenus = [];
  for (let s = 0; s < 10; s++) {
    const items = [];
    for (let i = 0; i < 100; i++) {
      items.push({text: 'Item ' + s + '.' + i, id: 'i' + s + '.' + i, handler,
                  accelerator: i < 10 ? 'Ctrl+Alt+F' + (i + 1) : undefined});
    }
    submenus.push({text: 'Menu &' + s, items});
  }
  return {items: submenus};
}
async function timed(run) {
  const started = performance.now();
  const value = await run();
  return [performance.now() - started, value];
}
function median(list) { const s = list.slice().sort((a, b) => a - b); return s[s.length >> 1]; }
(async function () {
  const times = {new: [], items: [], submenuItems: [], setAsAppMenu: [], plainCall: []};
  const options = description();
  for (let round = 0; round < ROUNDS; round++) {
    const [tNew, [rid]] = await timed(() => menu('new', {kind: 'Menu', options, handler}));
    const [tItems, listed] = await timed(() => menu('items', {rid, kind: 'Menu'}));
    const [tSub] = await timed(() => menu('items', {rid: listed[3][0], kind: 'Submenu'}));
    const [tSet] = await timed(() => menu('set_as_app_menu', {rid}));
    const [tPlain] = await timed(() => K.invoke('plugin:app|name'));
    times.new.push(tNew); times.items.push(tItems); times.submenuItems.push(tSub);
    times.setAsAppMenu.push(tSet); times.plainCall.push(tPlain);
  }
  const out = {};
  for (const [name, list] of Object.entries(times)) {
    out[name] = {median: median(list), max: Math.max(...list), min: Math.min(...list)};
  }
  report(out);
})();
</script>"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    processes.adopt_orphans()
    with XSession() as x, PageServer() as server:
        server.add_page("/", PAGE.replace("ROUNDS", str(ROUNDS)))
        environment = ProgramEnvironment()
        program = Program([args.binary],
                          Program.build_env(x, environment,
                                            {"VORN_DESKTOP_URL": server.url("/")}),
                          environment.root + "/stderr.txt")
        try:
            results = server.wait_for_report(600, alive=program.running)
        except RuntimeError:
            sys.exit(f"menu_bench: the program ended before it reported:\n{program.stderr_text()}")
        finally:
            program.stop()
            processes.end_round_leftovers("menu_bench", keep=x.pids())
            environment.cleanup()
    labels = {
        "new": "new: menu of 1,000 items in 10 submenus",
        "items": "items of that menu (10 submenus)",
        "submenuItems": "items of one submenu (100 items)",
        "setAsAppMenu": "set_as_app_menu of that menu",
        "plainCall": "plain bridge call (app name)",
    }
    print(f"{'ms per call over ' + str(ROUNDS) + ' rounds':44s} {'median':>8s} {'min':>8s} {'max':>8s}")
    for key, label in labels.items():
        r = results[key]
        print(f"{label:44s} {r['median']:8.2f} {r['min']:8.2f} {r['max']:8.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
