"""The program as a screen reader meets it: its accessibility tree read from
outside through AT-SPI, on the test's own session bus (with the
accessibility bus that bus starts). The application is listed as "VORN";
the menu bar shows its titles and items, a page its heading, a button's
name and a labelled text field; Quit works through its accessible action."""

from harness import check, check_equal, run_tests, xwindows
from harness.accessibility import AccessibilityReader, find

PAGE = """<!doctype html><title>Accessible page</title>
<h1>Quarterly report</h1>
<button>Send the report</button>
<label for="recipient">Recipient</label><input id="recipient">
<script>report({loaded: true})</script>"""

# What a screen reader announces: the item texts without their mnemonics.
MENUS = [
    ("VORN", ["About VORN", "Hide VORN", "Quit VORN"]),
    ("File", ["Close Window"]),
    ("Edit", ["Undo", "Redo", "Cut", "Copy", "Paste", "Select All"]),
    ("View", ["Reload", "Toggle Full Screen"]),
    ("Window", ["Minimize", "Zoom", "Close Window"]),
    ("Help", []),
]


def start(t):
    bus = t.session_bus()
    t.server.add_page("/", PAGE)
    # The harness keeps GTK's accessibility bridge off elsewhere.
    program = t.start_program(t.server.url("/"), dict(bus.env, NO_AT_BRIDGE=None))
    t.server.wait_for_report(60)
    reader = AccessibilityReader(t.display, bus)
    tree = reader.wait_for(program.pid, lambda tree: find(tree, "entry", "Recipient"),
                           "the page's text field")
    return program, reader, tree


def test_menus_and_page_as_a_screen_reader_reads_them(t):
    program, _, tree = start(t)
    check_equal((tree["role"], tree["name"]), ("application", "VORN"), "the application")
    check(find(tree, "frame", "VORN"), "the window, by its title")
    # The name is the assistive one only: the window class stays the id.
    wid = t.window(program)
    check_equal(xwindows.text_property(t.display, wid, "WM_CLASS"),
                ["app.vorn.desktop", "app.vorn.desktop"], "WM_CLASS")

    bar = find(tree, "menu bar")
    check(bar, "a menu bar")
    menus = [(menu["name"], [item["name"] for item in menu["children"]
                             if item["role"] != "separator"])
             for menu in bar["children"]]
    check_equal(menus, MENUS, "menu titles and items")
    for menu in bar["children"]:
        for node in [menu] + [i for i in menu["children"] if i["role"] != "separator"]:
            check(node["role"] in ("menu", "menu item") and "click" in node["actions"],
                  f"{node['name']} can be clicked: {node}")

    document = find(tree, "document web", "Accessible page")
    check(document, "the page's document, by its title")
    check(find(document, "heading", "Quarterly report"), "the page's heading")
    button = find(document, "push button", "Send the report")
    check(button and "press" in button["actions"], f"the button, by its text: {button}")
    check(find(document, "entry", "Recipient"), "the text field, by its label")


def test_quit_through_its_accessible_action(t):
    program, reader, _ = start(t)
    check_equal(reader.act(program.pid, "menu item", "Quit VORN", "click"), {"done": True},
                "Quit VORN clicked through AT-SPI")
    check_equal(program.wait(20), 0, "exit status after Quit")


if __name__ == "__main__":
    run_tests([test_menus_and_page_as_a_screen_reader_reads_them,
               test_quit_through_its_accessible_action])
