"""The page API object as a page on 127.0.0.1 in the real program's main window
meets it: what it answers at once, and its calls through the access check and
the command modules."""

from harness import check, check_equal, run_tests, xwindows

PAGE = """<!doctype html><script>
(async function () {
  const out = {};
  try {
    const kovra = window.__KOVRA__;
    const callbacks = window.__KOVRA_INTERNALS__.callbacks;
    const settle = (promise) => promise.then((value) => ({ok: value}), (error) => ({err: String(error)}));

    // Answered at once: no call registers its answer callbacks.
    const before = callbacks.size;
    const current = kovra.window.getCurrentWindow();
    out.label = current.label;
    out.sep = kovra.path.sep();
    out.delimiter = kovra.path.delimiter();
    out.isKovra = kovra.core.isKovra();
    out.callsAtOnce = callbacks.size - before;
    out.sameObject = window.__KOVRA_IIFE__ === kovra;

    out.setTitle = await settle(current.setTitle('changed'));
    const focused = await settle(current.isFocused());
    out.isFocused = typeof focused.ok;
    out.name = await settle(kovra.app.getName());
    out.kovraVersion = await settle(kovra.app.getKovraVersion());
    out.trayNew = await settle(kovra.tray.TrayIcon.new({tooltip: 'x'}));
    out.traySetTitle = await settle(new kovra.tray.TrayIcon(1, 'tray').setTitle('x'));
    out.activityName = await settle(current.activityName());

    const size = await current.innerSize();
    out.innerSize = [size instanceof kovra.dpi.PhysicalSize, size.width > 0, size.height > 0];
    const image = await kovra.image.Image.new([1, 2, 3, 4], 1, 1);
    out.imageSize = await settle(image.size());
    out.imageBytes = Array.from(await image.rgba());
    await image.close();
    out.imageAfterClose = (await settle(image.size())).err === 'The resource id ' + image.rid + ' is invalid.';
    out.join = await settle(kovra.path.join('a', '/b'));

    try {
      kovra.mocks.mockIPC(() => 'mocked');
      out.mockIPC = 'replaced';
    } catch (error) {
      out.mockIPC = error instanceof TypeError;
    }
    try {
      kovra.mocks.clearMocks();
      out.clearMocks = 'cleared';
    } catch (error) {
      out.clearMocks = error instanceof TypeError;
    }
    out.nameAfterMocks = await settle(kovra.app.getName());
  } catch (error) {
    out.error = String(error && error.stack || error);
  }
  report(out);
})();
</script>"""


def test_page_api_in_the_main_window(t):
    t.server.add_page("/", PAGE)
    program = t.start_program(t.server.url("/"))
    out = t.server.wait_for_report(60)
    check("error" not in out, f"page error: {out.get('error')}")
    expected = {
        "label": "main",
        "sep": "/",
        "delimiter": ":",
        "isKovra": True,
        "callsAtOnce": 0,
        "sameObject": True,
        "setTitle": {"err": "Command plugin:window|set_title not allowed by ACL"},
        "isFocused": "boolean",
        "name": {"ok": "VORN"},
        "kovraVersion": {"ok": "2.11.5"},
        "trayNew": {"err": "plugin tray not found"},
        "traySetTitle": {"err": "plugin tray not found"},
        "activityName": {"err": "Command activity_name not found"},
        "innerSize": [True, True, True],
        "imageSize": {"ok": {"width": 1, "height": 1}},
        "imageBytes": [1, 2, 3, 4],
        "imageAfterClose": True,
        "join": {"ok": "a/b"},
        "mockIPC": True,
        "clearMocks": True,
        "nameAfterMocks": {"ok": "VORN"},
    }
    for name, want in expected.items():
        check_equal(out.get(name), want, name)

    xwindows.close_window(t.display, t.window(program, "VORN"))
    check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([test_page_api_in_the_main_window])
