"""The desktop marker in pages of the main window, and the window itself:
title, inner size, default icon, and exit status 0 when it closes."""

import os
import subprocess

from harness import check, check_equal, run_tests, xwindows

# Runs before anything else on the page (no report helper first), so it
# sees the marker as the page's first script does.
CHECKS = """<!doctype html><title>marker</title><script>
'use strict';
const results = {first: window.__VORN_DESKTOP__};
try { window.__VORN_DESKTOP__ = false; results.strictAssign = 'no error'; }
catch (e) { results.strictAssign = e.name; }
results.sloppyAssign = Function('window.__VORN_DESKTOP__ = 1; return window.__VORN_DESKTOP__')();
results.sloppyDelete = Function('return delete window.__VORN_DESKTOP__')();
results.after = window.__VORN_DESKTOP__;
results.inKeys = Object.keys(window).includes('__VORN_DESKTOP__');
results.enumerable = Object.prototype.propertyIsEnumerable.call(window, '__VORN_DESKTOP__');
let listed = false;
for (const k in window) if (k === '__VORN_DESKTOP__') listed = true;
results.forIn = listed;
const d = Object.getOwnPropertyDescriptor(window, '__VORN_DESKTOP__');
results.descriptor = d && {writable: d.writable, configurable: d.configurable, enumerable: d.enumerable};
// The marker comes with the bridge's scripts, which name this web view.
const meta = window.__KOVRA_INTERNALS__ && window.__KOVRA_INTERNALS__.metadata;
results.labels = meta && [meta.currentWindow.label, meta.currentWebview.label];
</script>
<script>window.report = REPORT;</script>
<iframe id="same" src="/frame"></iframe>
<iframe id="cross" src="CROSS/frame"></iframe>
<script>
document.getElementById('same').addEventListener('load', function () {
  results.sameFrameFromTop = typeof this.contentWindow.__VORN_DESKTOP__;
  report({top: results, href: location.href});
});
</script>"""

FRAME = "<script>report({frame: typeof window.__VORN_DESKTOP__, origin: location.origin})</script>"

SECOND = "<script>report({second: window.__VORN_DESKTOP__ === true})</script>"

REPORT_FN = ("function (v) { return fetch('ORIGIN/report', "
             "{method: 'POST', body: JSON.stringify(v), keepalive: true}); }")


def test_marker_in_top_frame_only(t):
    origin = t.server.origin
    cross = f"http://localhost:{t.server.port}"
    t.server.add_page("/", CHECKS.replace("REPORT", REPORT_FN.replace("ORIGIN", origin))
                      .replace("CROSS", cross), with_report=False)
    t.server.add_page("/frame", FRAME)
    t.server.add_page("/second", SECOND)
    program = t.start_program(origin + "/")

    reports = [t.server.wait_for_report(60) for _ in range(3)]
    top = next(r["top"] for r in reports if "top" in r)
    check_equal(top["first"], True, "marker before the page's first script")
    check_equal(top["strictAssign"], "TypeError", "strict assignment")
    check_equal(top["sloppyAssign"], True, "value after assignment")
    check_equal(top["sloppyDelete"], False, "delete")
    check_equal(top["after"], True, "value after delete")
    check_equal(top["inKeys"], False, "listed by Object.keys")
    check_equal(top["enumerable"], False, "enumerable")
    check_equal(top["forIn"], False, "listed by for-in")
    check_equal(top["descriptor"], {"writable": False, "configurable": False, "enumerable": False},
                "descriptor")
    check_equal(top["labels"], ["main", "main"], "bridge metadata of the main web view")
    check_equal(top["sameFrameFromTop"], "undefined", "marker of the same-origin frame")
    frames = sorted((r["origin"], r["frame"]) for r in reports if "frame" in r)
    check_equal(frames, sorted([(cross, "undefined"), (origin, "undefined")]), "marker inside frames")

    # The window the marker lives in: title, inner size, and exit status 0
    # when it is closed.
    wid = t.window(program, "VORN")
    check_equal(xwindows.title(t.display, wid), "VORN", "title")
    box = xwindows.geometry(t.display, wid)
    check_equal((box["width"], box["height"]), (1280, 860), "content size")

    icon = subprocess.run(["xprop", "-id", str(wid), "_NET_WM_ICON"], capture_output=True,
                          text=True, env=dict(os.environ, DISPLAY=t.display)).stdout
    check("Icon (32 x 32)" in icon, f"the default 32 x 32 window icon: {icon[:80]!r}")

    check(program.running(), "still running")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(30), 0, "exit status after closing the window")


def test_marker_survives_navigation(t):
    origin = t.server.origin
    t.server.add_page("/", "<script>report({first: window.__VORN_DESKTOP__ === true});"
                           "setTimeout(() => location.href = '/second', 100)</script>")
    t.server.add_page("/second", SECOND)
    t.start_program(origin + "/")
    check_equal(t.server.wait_for_report(60), {"first": True}, "first document")
    check_equal(t.server.wait_for_report(60), {"second": True}, "document after navigation")


IDENTITY = """<script>
(async () => {
  const out = {};
  for (const c of ['name', 'version', 'identifier']) {
    try { out[c] = await __KOVRA_INTERNALS__.invoke('plugin:app|' + c); }
    catch (e) { out[c] = {refused: e}; }
  }
  report(out);
})();
</script>"""


def test_configured_identity_reaches_pages(t):
    t.server.add_page("/", IDENTITY)
    t.start_program(t.server.url("/"))
    check_equal(t.server.wait_for_report(60),
                {"name": "VORN", "version": "0.1.0", "identifier": "app.vorn.desktop"},
                "identity answered by the app module")


if __name__ == "__main__":
    run_tests([test_marker_in_top_frame_only, test_marker_survives_navigation,
               test_configured_identity_reaches_pages])
