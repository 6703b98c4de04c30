"""The window and webview commands as the program itself grants them to a
page on 127.0.0.1: the queries answer, setters are refused by the access
check, and granted names the modules do not have answer "not found"."""

from harness import check, check_equal, run_tests

CALLS = """<script>
(async function () {
  function call(cmd, args) {
    return window.__KOVRA_INTERNALS__.invoke(cmd, args || {}).then(
      function (value) { return {ok: true, value: value}; },
      function (error) { return {ok: false, value: error}; });
  }
  const out = {};
  for (const name of ['scale_factor', 'inner_size', 'outer_position', 'is_focused',
                      'is_resizable', 'title', 'theme', 'primary_monitor', 'get_all_windows',
                      'activity_name', 'scene_identifier']) {
    out[name] = await call('plugin:window|' + name);
  }
  out.monitorAt = await call('plugin:window|monitor_from_point', {x: 1, y: 1});
  out.setTitle = await call('plugin:window|set_title', {label: 'main', value: 'x'});
  out.devtools = await call('plugin:webview|internal_toggle_devtools');
  out.webviews = await call('plugin:webview|get_all_webviews');
  out.webviewSize = await call('plugin:webview|webview_size');
  out.createWindow = await call('plugin:webview|create_webview_window', {options: {label: 'x'}});
  out.titleAfter = await call('plugin:window|title');
  report(out);
})();
</script>"""


def test_granted_queries_and_refusals(t):
    t.server.add_page("/app", CALLS)
    program = t.start_program(t.server.url("/app"))
    t.window(program)
    out = t.server.wait_for_report(60)

    ok = lambda value: {"ok": True, "value": value}
    check_equal(out["scale_factor"], ok(1.0), "scale_factor")
    check_equal(out["inner_size"], ok({"width": 1280, "height": 860}), "inner_size")
    check(out["outer_position"]["ok"], f"outer_position {out['outer_position']}")
    check_equal(out["is_resizable"], ok(True), "is_resizable")
    check(out["is_focused"]["ok"], f"is_focused {out['is_focused']}")
    check_equal(out["title"], ok("VORN"), "title")
    check(out["theme"]["value"] in ("light", "dark"), f"theme {out['theme']}")
    check_equal(out["primary_monitor"]["value"]["size"], {"width": 1920, "height": 1080},
                "primary monitor")
    check_equal(out["monitorAt"], out["primary_monitor"], "monitor_from_point")
    check_equal(out["get_all_windows"], ok(["main"]), "get_all_windows")
    check_equal(out["webviews"], ok([{"windowLabel": "main", "label": "main"}]), "webviews")
    # The menu bar takes its height from the web view, not from the window.
    size = out["webviewSize"]["value"]
    check(out["webviewSize"]["ok"] and size["width"] == 1280 and 800 <= size["height"] < 860,
          f"webview_size {out['webviewSize']}")

    check_equal(out["activity_name"], {"ok": False, "value": "Command activity_name not found"},
                "activity_name")
    check_equal(out["scene_identifier"],
                {"ok": False, "value": "Command scene_identifier not found"}, "scene_identifier")
    check_equal(out["devtools"],
                {"ok": False, "value": "Command internal_toggle_devtools not found"}, "devtools")
    check_equal(out["setTitle"],
                {"ok": False, "value": "Command plugin:window|set_title not allowed by ACL"},
                "set_title")
    check_equal(out["createWindow"],
                {"ok": False,
                 "value": "Command plugin:webview|create_webview_window not allowed by ACL"},
                "create_webview_window")
    check_equal(out["titleAfter"], ok("VORN"), "title unchanged")


if __name__ == "__main__":
    run_tests([test_granted_queries_and_refusals])
