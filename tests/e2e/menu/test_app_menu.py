"""The default application menu of the real program: the menu bar read back
from its widgets, its shortcuts and standard actions, the editing keys in a
page's text fields, the About dialog and the window list. Under Weston only
the menu bar is checked: every other test presses keys, and headless Weston
has no keyboard."""

import os
import time

from harness import check, check_equal, run_tests, xwindows
from harness.menu_dump import wait_for_dump

PAGE = """<!doctype html><title>menu</title>
<input id="a" value="hello world"><textarea id="b"></textarea>
<script>
const a = document.getElementById('a');
const b = document.getElementById('b');
a.focus();
// F2 asks for the fields' values.
document.addEventListener('keydown', (e) => {
  if (e.key === 'F2') { e.preventDefault(); report({a: a.value, b: b.value}); }
});
report({loaded: true, width: window.innerWidth, height: window.innerHeight});
</script>"""

# Submenus as the widgets show them: label (underline convention), then each
# item's label and shortcut; "-" is a separator.
EXPECTED_BAR = [
    ("VORN", [("About VORN", ""), "-", ("Hide VORN", "Ctrl+H"), "-", ("Quit VORN", "Ctrl+Q")]),
    ("File", [("C_lose Window", "Ctrl+W")]),
    ("Edit", [("Undo", "Ctrl+Z"), ("Redo", "Shift+Ctrl+Z"), "-", ("Cu_t", "Ctrl+X"),
              ("_Copy", "Ctrl+C"), ("_Paste", "Ctrl+V"), ("Select _All", "Ctrl+A")]),
    ("View", [("_Reload", "Ctrl+R"), ("Toggle Full Screen", "F11")]),
    ("Window", [("_Minimize", "Ctrl+M"), ("Zoom", ""), "-", ("C_lose Window", "Ctrl+W")]),
    ("Help", []),
]


def start(t):
    dump = os.path.join(t.temp_dir(), "menu.jsonl")
    t.server.add_page("/", PAGE)
    program = t.start_program(t.server.url("/"), {"VORN_MENU_DUMP": dump})
    loaded = t.server.wait_for_report(60)
    wid = t.window(program, "VORN")
    return program, wid, dump, loaded


def shown(items):
    out = []
    for item in items:
        out.append("-" if item.get("separator") else (item["label"], item["shortcut"]))
    return out


def test_menu_bar_items_texts_shortcuts_and_sizes(t):
    program, wid, dump, loaded = start(t)
    bar = wait_for_dump(dump, "menuBar")
    check_equal(bar["window"], "main", "window of the menu bar")
    actual = [(menu["label"], shown(menu.get("items", []))) for menu in bar["menus"]]
    check_equal(actual, EXPECTED_BAR, "submenus, items, texts and shortcuts")
    for menu in bar["menus"]:
        for item in [menu] + menu.get("items", []):
            if not item.get("separator"):
                check(item["enabled"] and item["mnemonic"], f"{item['label']}: enabled, mnemonic")
    if t.x_only("the inner size on the X server"):
        box = xwindows.geometry(t.display, wid)
        check_equal((box["width"], box["height"]), (1280, 860), "inner size stays as created")
    check_equal(loaded["width"], 1280, "page width")
    check(700 < loaded["height"] < 860, f"the menu bar takes its height from the page: {loaded}")


def test_quit_shortcut_ends_with_status_0(t):
    t.needs_x("pressing Ctrl+Q")
    program, wid, _, _ = start(t)
    xwindows.key(t.display, wid, "ctrl+q")
    check_equal(program.wait(20), 0, "exit status after Ctrl+Q")


def test_close_window_shortcut_closes_the_last_window(t):
    t.needs_x("pressing Ctrl+W")
    program, wid, _, _ = start(t)
    xwindows.key(t.display, wid, "ctrl+w")
    check_equal(program.wait(20), 0, "exit status after Ctrl+W")


def fields(t, wid):
    xwindows.key(t.display, wid, "F2")
    return t.server.wait_for_report(20)


def test_editing_shortcuts_in_text_fields(t):
    t.needs_x("pressing editing keys")
    program, wid, _, _ = start(t)
    steps = [
        (["ctrl+a", "ctrl+x"], {"a": "", "b": ""}),
        (["ctrl+z"], {"a": "hello world", "b": ""}),
        (["shift+ctrl+z"], {"a": "", "b": ""}),
        # Copy, then paste into the textarea: the clipboard held the text,
        # and one key press pasted it once.
        (["ctrl+z", "ctrl+a", "ctrl+c", "Tab", "ctrl+v"], {"a": "hello world", "b": "hello world"}),
        (["ctrl+a", "ctrl+x", "ctrl+v", "ctrl+v"], {"a": "hello world",
                                                   "b": "hello worldhello world"}),
    ]
    for keys, expected in steps:
        xwindows.key(t.display, wid, *keys)
        check_equal(fields(t, wid), expected, f"fields after {keys}")
    xwindows.type_text(t.display, wid, " plain+text")
    check_equal(fields(t, wid)["b"], "hello worldhello world plain+text", "plain typing")
    check(program.running(), "program still running")


def test_edit_menu_items_act_on_the_page(t):
    t.needs_x("pressing menu keys")
    program, wid, _, _ = start(t)
    # Keyboard navigation of the menu bar: F10 opens the first submenu.
    xwindows.key(t.display, wid, "ctrl+a")
    # Up from the open submenu starts at its last item.
    xwindows.key_in_menu(t.display, wid, "F10", "Right", "Right", "Up", "Up", "Up", "Return")  # Copy
    xwindows.key(t.display, wid, "Tab")
    xwindows.key_in_menu(t.display, wid, "F10", "Right", "Right", "Up", "Up", "Return")  # Edit > Paste
    check_equal(fields(t, wid), {"a": "hello world", "b": "hello world"}, "copied and pasted")


def test_about_dialog_shows_name_and_version(t):
    t.needs_x("pressing menu keys")
    program, wid, dump, _ = start(t)
    xwindows.key_in_menu(t.display, wid, "F10", "Down", "Return")  # VORN > About VORN
    about = wait_for_dump(dump, "about")
    check_equal((about["programName"], about["version"]), ("VORN", "0.1.0"), "About values")
    dialog = xwindows.wait_for_window(t.display, "About VORN", program.pid, 20)
    check(dialog != wid, "the About dialog is a window of its own")
    check(program.running(), "program still running")


FULL_SCREEN_PAGE = """<!doctype html><style>html, body { margin: 0; height: 100%; }</style>
<body><script>
(async function () {
  const current = window.__KOVRA__.window.getCurrentWindow();
  await current.listen('kovra://resize', async (event) => {
    const inner = await current.innerSize();
    report({resized: [event.payload.width, event.payload.height],
            inner: [inner.width, inner.height]});
  });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'f') document.documentElement.requestFullscreen();
    if (e.key === 'F2') report({page: [innerWidth, innerHeight]});
  });
  report({page: [innerWidth, innerHeight]});
})();
</script></body>"""


def wait_for_page_size(t, wid, size, what):
    deadline = time.monotonic() + 10
    while True:
        xwindows.key(t.display, wid, "F2")
        page = t.server.wait_for_report(20, lambda r: "page" in r)["page"]
        if page == list(size) or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    check_equal(page, list(size), what)


def wait_for_resize(t, size, what):
    resized = t.server.wait_for_report(20, lambda r: r.get("resized") == list(size))
    check_equal(resized["inner"], resized["resized"], f"inner_size with the resize event, {what}")


def test_full_screen_shows_only_the_page(t):
    t.needs_x("pressing F11, f and the menu keys")
    t.server.add_page("/", FULL_SCREEN_PAGE)
    program = t.start_program(t.server.url("/"))
    width, height = t.server.wait_for_report(60, lambda r: "page" in r)["page"]
    wid = t.window(program, "VORN")
    screen = xwindows.screen_size(t.display)
    check_equal(width, 1280, "page width before")
    ways = [("F11", ["F11"], ["F11"]),
            ("the page's requestFullscreen", ["f"], ["Escape"]),
            ("View > Toggle Full Screen", ["F10", "Right", "Right", "Right", "Down", "Down",
                                           "Return"], ["F11"])]
    for what, enter, leave in ways:
        if enter[0] == "F10":
            xwindows.key_in_menu(t.display, wid, *enter)
        else:
            xwindows.key(t.display, wid, *enter)
        wait_for_size(t, wid, screen, f"full screen by {what}")
        wait_for_resize(t, screen, f"in full screen by {what}")
        wait_for_page_size(t, wid, screen, f"the page covers the screen after {what}")
        xwindows.key(t.display, wid, *leave)
        wait_for_size(t, wid, (1280, 860), f"back after {what}")
        wait_for_resize(t, (1280, 860), f"back from {what}")
        wait_for_page_size(t, wid, (width, height), f"the menu bar back after {what}")


def wait_for_size(t, wid, size, what):
    deadline = time.monotonic() + 10
    while True:
        box = xwindows.geometry(t.display, wid)
        if (box["width"], box["height"]) == tuple(size) or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    check_equal((box["width"], box["height"]), tuple(size), what)


RELOAD_PAGE = """<!doctype html><title>reload</title>
<script>
const loads = Number(sessionStorage.getItem('loads') || 0) + 1;
sessionStorage.setItem('loads', loads);
// F2 switches the page to taking the reload keys itself.
let keep = false;
document.addEventListener('keydown', (e) => {
  if (e.key === 'F2') { keep = !keep; report({keep}); }
  if (keep && (e.key === 'F5' || (e.ctrlKey && e.key === 'r'))) {
    e.preventDefault();
    report({kept: e.key});
  }
});
report({loads});
</script>"""


def test_reload_by_its_keys_and_the_view_menu_unless_the_page_takes_the_key(t):
    t.needs_x("pressing Ctrl+R, F5 and the menu keys")
    t.server.add_page("/", RELOAD_PAGE)
    program = t.start_program(t.server.url("/"))
    check_equal(t.server.wait_for_report(60), {"loads": 1}, "first load")
    wid = t.window(program, "VORN")
    for n, keys in enumerate([("ctrl+r",), ("F5",), ("F10", "Right", "Right", "Right", "Down",
                                                     "Return")], start=2):
        if keys[0] == "F10":
            xwindows.key_in_menu(t.display, wid, *keys)  # View > Reload
        else:
            xwindows.key(t.display, wid, *keys)
        check_equal(t.server.wait_for_report(30), {"loads": n}, f"loads after {keys}")
    xwindows.key(t.display, wid, "F2")
    check_equal(t.server.wait_for_report(20), {"keep": True}, "the page takes the keys now")
    xwindows.key(t.display, wid, "ctrl+r")
    check_equal(t.server.wait_for_report(20), {"kept": "r"}, "Ctrl+R reached the page")
    xwindows.key(t.display, wid, "F5")
    check_equal(t.server.wait_for_report(20), {"kept": "F5"}, "F5 reached the page")
    # A reload would have started a page that does not take the keys yet.
    xwindows.key(t.display, wid, "F2")
    check_equal(t.server.wait_for_report(20), {"keep": False}, "still the same page")


def test_window_menu_lists_the_open_windows(t):
    t.needs_x("pressing menu keys")
    program, wid, dump, _ = start(t)
    xwindows.key_in_menu(t.display, wid, "F10", "Left", "Left")  # Help, then Window
    opened = wait_for_dump(dump, "menuOpened")
    check_equal(shown(opened["items"]),
                [("_Minimize", "Ctrl+M"), ("Zoom", ""), "-", ("C_lose Window", "Ctrl+W"), "-",
                 ("VORN", "")], "Window menu with the window list")
    xwindows.key(t.display, wid, "Up", "Return")  # the "VORN" entry raises its window
    xwindows.key(t.display, wid, "ctrl+q")
    check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([
        test_menu_bar_items_texts_shortcuts_and_sizes,
        test_quit_shortcut_ends_with_status_0,
        test_close_window_shortcut_closes_the_last_window,
        test_editing_shortcuts_in_text_fields,
        test_edit_menu_items_act_on_the_page,
        test_about_dialog_shows_name_and_version,
        test_full_screen_shows_only_the_page,
        test_reload_by_its_keys_and_the_view_menu_unless_the_page_takes_the_key,
        test_window_menu_lists_the_open_windows,
    ])
