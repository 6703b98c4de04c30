"""Menus built with the page API in the real program: a window menu of a
window the page created, activated from the keyboard, in a page's typical
flow; the application menu a page sets (answering the one it replaces), its
items activated through the menu bar and their shortcuts; a context menu
shown by the page. What the widgets show is read back from the program's
menu dump (VORN_MENU_DUMP)."""

import os
import time

from harness import check, check_equal, run_tests, xwindows
from harness.menu_dump import dump_lines
from test_page_api_events import PAGE, Page, tags, xdotool

# The default application menu's submenus, as the page reads their titles.
DEFAULT_TITLES = ["VORN", "File", "Edit", "View", "Window", "Help"]


def shown(items):
    """Labels, shortcuts and nested items as the widgets show them; "-" is a separator."""
    out = []
    for item in items:
        if item.get("separator"):
            out.append("-")
        elif "items" in item:
            out.append((item["label"], shown(item["items"])))
        else:
            out.append((item["label"], item["shortcut"]))
    return out


def wait_for_menu_bar(path, window, expected, timeout=20):
    """Waits until the window's latest menu bar shows `expected`."""
    deadline = time.monotonic() + timeout
    latest = None
    while time.monotonic() < deadline:
        bars = [line for line in dump_lines(path)
                if line["event"] == "menuBar" and line["window"] == window]
        if bars:
            latest = shown(bars[-1]["menus"])
            if latest == expected:
                return
        time.sleep(0.1)
    check_equal(latest, expected, f"menu bar of {window!r}")


def actions(received):
    return [r["event"]["payload"] for r in received if r["tag"] == "action"]


# Keeps each activation's id; the page's own items report through this.
ACTION = "(id) => got('action')({payload: id})"


def test_typical_flow_with_a_window_menu(t):
    binary = os.environ.get("VORN_TESTGRANTS_BINARY")
    check(binary, "VORN_TESTGRANTS_BINARY is not set")
    dump = os.path.join(t.temp_dir(), "menu.jsonl")
    t.server.add_page("/", PAGE)
    t.server.add_page("/flow", "<!doctype html><title>Flow</title><p>flow</p>")
    program = t.start(binary, {"VORN_DESKTOP_URL": t.server.url("/"), "VORN_MENU_DUMP": dump})
    t.window(program)
    page = Page(t.server)

    page.run(f"""
        state.flow = new K.webviewWindow.WebviewWindow('flow', {{
            url: '{t.server.url("/flow")}', title: 'Flow', width: 400, height: 300}});
        await state.flow.once('kovra://created', got('created'))""")
    check_equal(tags(page.received(1)), ["created"], "kovra://created on the new object")
    flow_wid = t.window(program, "Flow")
    page.run("await state.flow.onResized(got('flow resized'))")
    xdotool(t, "windowsize", flow_wid, 600, 420)
    page.until_received(lambda r: r["event"]["payload"] == {"width": 600, "height": 420},
                        "flow resized to 600x420")

    # A menu with an action, made the flow window's menu.
    out = page.run(f"""
        const hello = await K.menu.MenuItem.new({{id: 'flow-hello', text: 'Hello', action: {ACTION}}});
        const bar = await K.menu.Menu.new({{items: [
            {{text: 'Page', items: [hello, {{item: 'Separator'}},
                                   {{id: 'flow-mark', text: 'Mark', checked: true, action: {ACTION}}}]}}]}});
        await bar.setAsWindowMenu(state.flow);
        const [submenu] = await bar.items();
        return [hello.id, submenu instanceof K.menu.Submenu, await submenu.text(),
                (await submenu.items()).map((item) => item.kind)]""")
    check_equal(out, ["flow-hello", True, "Page", ["MenuItem", "Predefined", "Check"]],
                "the menu as the page reads it back")
    wait_for_menu_bar(dump, "flow", [("Page", [("Hello", ""), "-", ("Mark", "")])])

    xwindows.key_in_menu(t.display, flow_wid, "F10", "Down", "Return")  # Page > Hello
    check_equal(actions(page.received(1)), ["flow-hello"], "the item's id reached its action")

    page.run("await state.flow.listen('kovra://destroyed', got('flow destroyed'));"
             "await state.flow.close()")
    xwindows.wait_for_no_window(t.display, "Flow")
    check_equal(tags(page.received(1)), ["flow destroyed"], "destroyed reached the main page")
    check(program.running(), "program still running")


def test_application_menu_and_context_menu_in_the_main_window(t):
    dump = os.path.join(t.temp_dir(), "menu.jsonl")
    t.server.add_page("/", PAGE)
    program = t.start_program(t.server.url("/"), {"VORN_MENU_DUMP": dump})
    wid = t.window(program)
    page = Page(t.server)
    page.run("return true")

    # The first page menu replaces the default one, which it answers.
    out = page.run(f"""
        state.tools = await K.menu.Menu.new({{items: [{{text: 'Tools', items: [
            {{id: 'tools-run', text: 'Run', accelerator: 'CmdOrCtrl+Shift+K', action: {ACTION}}},
            {{text: 'Off', enabled: false}}]}}]}});
        const previous = await state.tools.setAsAppMenu();
        const titles = await Promise.all((await previous.items()).map((item) => item.text()));
        return [previous instanceof K.menu.Menu, titles]""")
    check_equal(out, [True, DEFAULT_TITLES], "setAsAppMenu answers the default menu")
    wait_for_menu_bar(dump, "main", [("Tools", [("Run", "Shift+Ctrl+K"), ("Off", "")])])

    xwindows.key_in_menu(t.display, wid, "F10", "Down", "Return")  # Tools > Run
    check_equal(actions(page.received(1)), ["tools-run"], "Run from the menu bar")
    xwindows.key(t.display, wid, "ctrl+shift+k")
    check_equal(actions(page.received(1)), ["tools-run"], "Run from its shortcut")

    # The next one answers the page's own menu.
    out = page.run("""
        const next = await K.menu.Menu.new({items: [{text: 'Next', items: [{text: 'Item'}]}]});
        const previous = await next.setAsAppMenu();
        return [previous.id === state.tools.id, previous.kind]""")
    check_equal(out, [True, "Menu"], "setAsAppMenu answers the page's previous menu")

    # A context menu at the mouse, then one at a given place; Down, Down picks
    # the second item.
    page.run(f"""
        state.context = await K.menu.Menu.new({{items: [
            {{id: 'ctx-first', text: 'First', action: {ACTION}}},
            {{id: 'ctx-second', text: 'Second', action: {ACTION}}}]}})""")
    for popup in ["await state.context.popup()",
                  "await state.context.popup(new K.dpi.LogicalPosition(80, 60), 'main')"]:
        xwindows.activate(t.display, wid)
        xwindows.move_pointer(t.display, wid, 200, 150)
        before = set(xwindows.search(t.display))
        page.run(popup)
        # The popup takes the keyboard once it is shown; keys go straight to
        # it, as activating the window again would dismiss it.
        xwindows.wait_for_new_window(t.display, before)
        xdotool(t, "key", "Down", "Down", "Return")
        check_equal(actions(page.received(1)), ["ctx-second"], f"context menu after {popup!r}")

    check_equal(page.received_after_settling(), [], "nothing else was activated")
    check(program.running(), "program still running")


if __name__ == "__main__":
    run_tests([
        test_typical_flow_with_a_window_menu,
        test_application_menu_and_context_menu_in_the_main_window,
    ])
