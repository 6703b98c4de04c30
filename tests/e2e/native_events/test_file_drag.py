"""Files dragged onto the shell's window from another program (a small GTK
drag source, openbox as window manager): the shell reports enter, over and
drop with the local paths, or leave; links are left to the page."""

import os

from driver_events import events, settle, wait_for
from file_drag import begin_drag, glide, start_source, xdotool
from harness import check, check_equal, run_tests, xwindows

PAGE = """<!doctype html><style>html, body { margin: 0; height: 100%%; }</style>
<body><script>
document.addEventListener('dragover', function (e) { e.preventDefault(); });
document.addEventListener('drop', function (e) {
  e.preventDefault();
  report({pageDrop: e.dataTransfer.getData('text/uri-list')});
});
report({loaded: true});
</script></body>"""


def start_shell(t):
    t.server.add_page("/", PAGE)
    program = t.start_driver(t.server.url("/"))
    t.server.wait_for_report(60, lambda r: r.get("loaded"))
    shell = t.window(program, "VORN")
    xdotool(t, "windowmove", "--sync", shell, 400, 200)
    settle(program)
    return program, shell


def drag_events(program, since=0):
    return [e for e in events(program, since, "drag")]


def test_dropped_files_arrive_as_local_paths(t):
    program, shell = start_shell(t)
    folder = t.temp_dir()
    paths = [os.path.join(folder, "a b.txt"), os.path.join(folder, "\u00e9t\u00e9.md")]
    for path in paths:
        open(path, "w").close()
    source = start_source(t, *("file://" + p.replace(" ", "%20").replace("\u00e9", "%C3%A9")
                               for p in paths))
    mark = settle(program)
    at = begin_drag(t, source, shell)
    wait_for(program, lambda e: e["type"] == "drag" and e["phase"] == "over", "drag over", mark)
    xdotool(t, "mouseup", 1)
    drop = wait_for(program, lambda e: e.get("phase") == "drop", "drag drop", mark)
    settle(program)
    seen = drag_events(program, mark)
    phases = [e["phase"] for e in seen]
    check_equal(phases[0], "enter", "first drag event")
    check_equal(phases[-1], "drop", "last drag event")
    check(set(phases[1:-1]) <= {"over"}, f"only moves between enter and drop: {phases}")
    check_equal(seen[0]["paths"], paths, "paths at enter")
    check_equal(drop["paths"], paths, "paths at drop")
    check_equal(drop["position"], at, "drop position inside the window")
    check(all(e["window"] == "main" for e in seen), "drag events name the window")
    check(all(e["paths"] == [] for e in seen if e["phase"] == "over"), "moves carry no paths")
    try:
        seen_by_page = t.server.wait_for_report(1.5, lambda r: "pageDrop" in r)
    except TimeoutError:
        seen_by_page = None
    check_equal(seen_by_page, None, "what the page saw of the file drop")


def test_drag_that_goes_away_leaves(t):
    program, shell = start_shell(t)
    source = start_source(t, "file:///tmp/vorn-left.txt")
    mark = settle(program)
    begin_drag(t, source, shell)
    wait_for(program, lambda e: e.get("phase") == "enter", "drag enter", mark)
    src = xwindows.geometry(t.display, source)
    here = xwindows.pointer(t.display)
    glide(t, here, (src["x"] + 50, src["y"] + 50))
    xdotool(t, "mouseup", 1)
    wait_for(program, lambda e: e.get("phase") == "leave", "drag leave", mark)
    settle(program)
    phases = [e["phase"] for e in drag_events(program, mark)]
    check_equal(phases.count("leave"), 1, "one leave")
    check("drop" not in phases, f"no drop after leaving: {phases}")


def test_link_drags_go_to_the_page(t):
    program, shell = start_shell(t)
    link = t.server.url("/somewhere")
    source = start_source(t, link)
    mark = settle(program)
    begin_drag(t, source, shell)
    xdotool(t, "mouseup", 1)
    report = t.server.wait_for_report(20, lambda r: "pageDrop" in r)
    check_equal(report["pageDrop"].strip(), link, "the page got the link")
    settle(program)
    check_equal(drag_events(program, mark), [], "drag events for a link")


if __name__ == "__main__":
    run_tests([test_dropped_files_arrive_as_local_paths, test_drag_that_goes_away_leaves,
               test_link_drags_go_to_the_page])
