"""The context menu of the real program is an application's: over a link it
offers Open Link in Browser and Copy Link, over a text field the editing
entries, over an image Copy Image, and nothing of a browser's; a page that handles `contextmenu`
itself gets no menu. Items are read back from the menu widget."""

import base64
import os
import subprocess
import sys
import time

from harness import check, check_equal, run_tests, xwindows
from harness.menu_dump import dump_lines, wait_for_dump
from desktop_handlers import launched, register_handler, wait_for_launches

BAND = 80
PAGE = """<!doctype html>
<style>body{margin:0} .band{display:block;box-sizing:border-box;height:80px;width:100%;margin:0}</style>
<a class="band" id="link" href="LINK">a link</a>
<input class="band" id="field" value="some text">
<input class="band" id="own" value="handled by the page">
<div class="band" id="plain">plain text</div>
<a class="band" id="script" href="javascript:void(0)">a script link</a>
<img class="band" id="image" src="/image.png">
<script>
document.getElementById('own').addEventListener('contextmenu', function (e) {
  e.preventDefault();
  report({ownMenu: true});
});
report({loaded: true});
</script>"""
LINK, FIELD, OWN, PLAIN, SCRIPT, IMAGE = range(6)
# A 1x1 PNG, stretched over its band.
PNG = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")


def menus(path):
    return [line for line in dump_lines(path) if line["event"] == "contextMenu"]


def wait_for_menu(path, count):
    return wait_for_dump(path, "contextMenu", count=count)


def labels(menu):
    return ["-" if item.get("separator") else item["label"] for item in menu["items"]]


def start(t, link):
    dump = os.path.join(t.temp_dir(), "menu.jsonl")
    t.server.add_page("/", PAGE.replace("LINK", link))
    t.server.add_page("/image.png", PNG, "image/png")
    program = t.start_program(t.server.url("/"), {"VORN_MENU_DUMP": dump})
    t.server.wait_for_report(60, lambda r: r.get("loaded"))
    wid = t.window(program, "VORN")
    xwindows.activate(t.display, wid)
    return program, wid, dump


def right_click(t, wid, band):
    xwindows.click(t.display, wid, 300, band * BAND + BAND // 2, button=3)


LINK_ITEMS = ["Open Link in _Browser", "Copy _Link"]
FIELD_ITEMS = ["Cu_t", "_Copy", "_Paste", "-", "Select _All"]

_READ_CLIPBOARD = "import tkinter; r = tkinter.Tk(); r.withdraw(); print(r.clipboard_get(), end='')"


def clipboard_text(display):
    out = subprocess.run([sys.executable, "-c", _READ_CLIPBOARD], capture_output=True, text=True,
                         timeout=20, env=dict(os.environ, DISPLAY=display))
    return out.stdout


def no_new_menu(dump, count, wait=1.5):
    time.sleep(wait)  # a menu would have been dumped by now
    return len(menus(dump)) == count


def test_menu_holds_only_application_items(t):
    program, wid, dump = start(t, t.server.url("/target?from=menu"))

    right_click(t, wid, LINK)
    check_equal(labels(wait_for_menu(dump, 1)), LINK_ITEMS, "menu over a link")
    xwindows.key(t.display, wid, "Escape")

    right_click(t, wid, FIELD)
    check_equal(labels(wait_for_menu(dump, 2)), FIELD_ITEMS, "menu over a text field")
    xwindows.key(t.display, wid, "Escape")

    xwindows.click(t.display, wid, 300, FIELD * BAND + BAND // 2)
    xwindows.key(t.display, wid, "Menu")
    check_equal(labels(wait_for_menu(dump, 3)), FIELD_ITEMS, "menu key in a text field")
    xwindows.key(t.display, wid, "Escape")

    right_click(t, wid, SCRIPT)
    check_equal(labels(wait_for_menu(dump, 4)), ["Copy _Link"],
                "a javascript: link offers no browser")
    xwindows.key(t.display, wid, "Escape")

    right_click(t, wid, IMAGE)
    check_equal(labels(wait_for_menu(dump, 5)), ["Cop_y Image"], "menu over an image")
    xwindows.key(t.display, wid, "Escape")

    right_click(t, wid, OWN)
    check_equal(t.server.wait_for_report(20, lambda r: "ownMenu" in r), {"ownMenu": True},
                "the page's own handler ran")
    check(no_new_menu(dump, 5), "a menu over the page's own handler")

    # Back, Forward, Stop and Reload are all there is over plain text.
    right_click(t, wid, PLAIN)
    check(no_new_menu(dump, 5), f"a menu over plain text: {menus(dump)[5:]}")

    check(program.running(), "the program ended")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


def test_link_items_open_in_the_browser_and_copy_the_address(t):
    record = register_handler(t, ["x-scheme-handler/http", "x-scheme-handler/https"])
    link = t.server.url("/target?from=menu#part")
    program, wid, dump = start(t, link)

    right_click(t, wid, LINK)
    check_equal(labels(wait_for_menu(dump, 1)), LINK_ITEMS, "menu over a link")
    xwindows.key(t.display, wid, "Down", "Return")
    check_equal(wait_for_launches(record, 1), [link], "launched by Open Link in Browser")

    right_click(t, wid, LINK)
    wait_for_menu(dump, 2)
    xwindows.key(t.display, wid, "Down", "Down", "Return")
    time.sleep(0.5)
    check_equal(clipboard_text(t.display), link, "clipboard after Copy Link")

    check_equal(launched(record), [link], "launches")
    check(not t.server.requests_for("/target"), "the program loaded the link itself")
    check_equal(len(xwindows.search(t.display, pid=program.pid)), 1, "shell windows")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([test_menu_holds_only_application_items,
               test_link_items_open_in_the_browser_and_copy_the_address])
