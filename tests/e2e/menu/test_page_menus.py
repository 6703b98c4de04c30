"""Menus that pages build, in the real program: an item chosen by its
shortcut, by keyboard navigation of the menu bar and from a pop-up menu sends
its id on the page's channel; the application and window menus replace what
the window shows and answer the menus before them; bad input gets its exact
text and the program carries on."""

import os

from harness import check, check_equal, run_tests, xwindows
from harness.menu_dump import wait_for_dump

# The page builds what the test's `case` asks for, reports each answer, and
# reports every id that arrives on its channels as {"chosen": id}.
PAGE = """<!doctype html><title>menus</title><script>
const K = window.__KOVRA_INTERNALS__;
const menu = (command, args) => K.invoke('plugin:menu|' + command, args);
const handler = '__CHANNEL__:' + K.transformCallback((record) => report({chosen: record.message}));
const item = (text, id, more) => Object.assign({text, id, handler}, more || {});
async function answer(promise) {
  try { return {ok: await promise}; } catch (e) { return {err: e}; }
}
const cases = {
  async bar() {
    const [rid] = await menu('new', {kind: 'Menu', handler, options: {items: [
      {text: '&Tools', id: 'tools', items: [
        item('&Run', 'run', {accelerator: 'CmdOrCtrl+Shift+Y'}),
        item('&Wrap', 'wrap', {checked: false}),
        item('&Folder', 'folder', {icon: 'Folder'}),
      ]},
    ]}});
    const previous = await menu('set_as_app_menu', {rid});
    const again = await menu('set_as_app_menu', {rid});
    report({previous: previous[1], again: again[1], rid});
  },
  async windowMenu() {
    const [first] = await menu('new', {kind: 'Menu', handler, options: {items: [
      {text: 'One', items: [item('Alpha', 'alpha')]}]}});
    const [second] = await menu('new', {kind: 'Menu', handler, options: {items: [
      {text: 'Two', items: [item('Beta', 'beta')]}, {text: 'Three', items: []}]}});
    const before = await menu('set_as_window_menu', {rid: first});
    const replaced = await menu('set_as_window_menu', {rid: second, window: 'main'});
    report({before, replaced: replaced[1]});
  },
  async popup() {
    const [rid] = await menu('new', {kind: 'Menu', handler, options: {items: [
      item('First', 'first'), {item: 'Separator'}, item('Second', 'second')]}});
    report({popup: await answer(menu('popup', {rid, kind: 'Menu',
                                               at: {Logical: {x: 50, y: 60}}}))});
  },
  async bad() {
    const [plain] = await menu('new', {kind: 'MenuItem', handler, options: {text: 'A'}});
    const [bar] = await menu('new', {kind: 'Menu', handler});
    const out = {
      textOfMenu: await answer(menu('text', {rid: bar, kind: 'Menu'})),
      checkedOfPlain: await answer(menu('is_checked', {rid: plain})),
      unknownKind: await answer(menu('text', {rid: plain, kind: 'Bogus'})),
      noForm: await answer(menu('append', {rid: bar, kind: 'Menu', items: [{id: 'x'}]})),
      badIcon: await answer(menu('append', {rid: bar, kind: 'Menu',
                                            items: [{text: 'A', icon: 'Nope'}]})),
      badAccelerator: await answer(menu('append', {rid: bar, kind: 'Menu',
                                                   items: [{text: 'A', accelerator: 'Ctrl+Nope'}]})),
      predefinedWithoutItem: await answer(menu('new', {kind: 'Predefined', handler, options: {}})),
      stale: await answer(K.invoke('plugin:resources|close', {rid: plain})
                            .then(() => menu('text', {rid: plain, kind: 'MenuItem'}))),
      noWindow: await answer(menu('popup', {rid: bar, kind: 'Menu', window: 'nowhere'})),
      noWindowMenu: await answer(menu('set_as_window_menu', {rid: bar, window: 'nowhere'})),
    };
    out.after = await answer(menu('new', {kind: 'MenuItem', handler, options: {text: 'B', id: 'b'}}));
    report(out);
  },
};
const params = new URLSearchParams(location.search);
cases[params.get('case')]();
</script>"""


def start(t, case):
    dump = os.path.join(t.temp_dir(), "menu.jsonl")
    t.server.add_page("/", PAGE)
    program = t.start_program(t.server.url("/?case=" + case), {"VORN_MENU_DUMP": dump})
    first = t.server.wait_for_report(60, lambda value: "chosen" not in value)
    wid = t.window(program, "VORN")
    return program, wid, dump, first


def chosen(t, timeout=20):
    return t.server.wait_for_report(timeout, lambda value: "chosen" in value)["chosen"]


def labels(menus):
    return [(m["label"], [(i.get("label"), i.get("icon"), i.get("checked"))
                          for i in m.get("items", [])]) for m in menus]


def test_app_menu_items_by_shortcut_and_by_keyboard(t):
    program, wid, dump, first = start(t, "bar")
    check(first["previous"] not in (None, first["again"]),
          f"the first answer is the default menu, the second the page's own: {first}")
    bar = wait_for_dump(dump, "menuBar", lambda line: line["menus"][0]["label"] == "_Tools")
    check_equal(labels(bar["menus"]),
                [("_Tools", [("_Run", None, None), ("_Wrap", None, False),
                             ("_Folder", "folder", None)])], "the page's menu bar")
    check_equal(bar["menus"][0]["items"][0]["shortcut"], "Shift+Ctrl+Y", "shortcut shown")

    xwindows.key(t.display, wid, "ctrl+shift+y")
    check_equal(chosen(t), "run", "chosen by its shortcut")
    xwindows.key_in_menu(t.display, wid, "F10", "Down", "Down", "Return")  # Tools > Wrap
    check_equal(chosen(t), "wrap", "chosen from the menu bar by keyboard")
    # The check mark was written back: the bar is shown again with it.
    wait_for_dump(dump, "menuBar", lambda line: line["menus"][0]["items"][1].get("checked"))
    check(program.running(), "program still running")


def test_window_menu_replaces_what_the_window_shows(t):
    program, wid, dump, first = start(t, "windowMenu")
    check_equal(first, {"before": None, "replaced": first["replaced"]}, "no window menu before")
    check(first["replaced"] is not None, "the second call answers the first menu")
    bar = wait_for_dump(dump, "menuBar", lambda line: line["menus"][0]["label"] == "Two")
    check_equal([m["label"] for m in bar["menus"]], ["Two", "Three"], "the window's own menu bar")
    xwindows.key_in_menu(t.display, wid, "F10", "Down", "Return")  # Two > Beta
    check_equal(chosen(t), "beta", "chosen from the window menu")


def test_popup_at_a_position_and_an_item_picked(t):
    program, wid, dump, first = start(t, "popup")
    check_equal(first, {"popup": {"ok": None}}, "popup answers null")
    popup = wait_for_dump(dump, "popup")
    check_equal(popup["x"], 50, "popup x in the window")
    check(popup["y"] > 60, f"popup y is below the menu bar: {popup['y']}")
    check_equal([i.get("label") for i in popup["items"]], ["First", None, "Second"], "popup items")
    xwindows.key(t.display, wid, "Up", "Return")  # from the bottom: Second
    check_equal(chosen(t), "second", "picked from the pop-up")
    check(program.running(), "program still running")


def test_bad_input_gets_exact_texts(t):
    program, wid, dump, out = start(t, "bad")
    check("textOfMenu" in out, f"the page answered: {out}")
    expected = {
        "textOfMenu": "unexpected menu item kind",
        "unknownKind": "invalid args `kind` for command `text`: unknown variant `Bogus`, expected "
                       "one of `Menu`, `MenuItem`, `Predefined`, `Submenu`, `Check`, `Icon`",
        "noForm": "invalid args `items` for command `append`: item 0: the item description fits "
                  "no form: expected a reference [rid, kind], or an object with `item`, or with "
                  "`text` (and `checked`, `icon` or `items`)",
        "badIcon": "invalid args `items` for command `append`: item 0: invalid `icon`: unknown "
                   "native icon `Nope`",
        "badAccelerator": 'invalid accelerator "Ctrl+Nope": unknown key "Nope"',
        "predefinedWithoutItem": "invalid args `options` for command `new`: missing field "
                                 "`item`: a Predefined item names the standard item it stands for",
        "noWindow": "window not found",
        "noWindowMenu": "window not found",
    }
    for name, text in expected.items():
        check_equal(out[name], {"err": text}, name)
    for name in ("checkedOfPlain", "stale"):
        err = out[name].get("err", "")
        check(err.startswith("The resource id ") and err.endswith(" is invalid."),
              f"{name}: {out[name]}")
    check_equal(out["after"]["ok"][1], "b", "a later command still works")
    check(program.running(), "program still running")


if __name__ == "__main__":
    run_tests([
        test_app_menu_items_by_shortcut_and_by_keyboard,
        test_window_menu_replaces_what_the_window_shows,
        test_popup_at_a_position_and_an_item_picked,
        test_bad_input_gets_exact_texts,
    ])
