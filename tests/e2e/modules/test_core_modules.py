"""The app, path, image and resources modules called from a page on
127.0.0.1 in the main window of the real program."""

import json
import os

from harness import check_equal, run_tests, xwindows

# Runs the calls one after another and reports every outcome in order.
CALLS_PAGE = """<!doctype html><script>
const calls = CALLS;
async function run() {
  const out = [];
  const rids = [];
  for (const [cmd, args] of calls) {
    // "$rid" stands for the handle the latest image "new" answered.
    const payload = JSON.parse(JSON.stringify(args === null ? {} : args),
        (k, v) => v === '$rid' ? rids[rids.length - 1] : v);
    const body = args && args.$bytes ? new Uint8Array(args.$bytes) : payload;
    try {
      const value = await window.__KOVRA_INTERNALS__.invoke(cmd, body);
      if (cmd === 'plugin:image|new') { rids.push(value); out.push({ok: typeof value}); }
      else out.push({ok: value});
    } catch (e) {
      out.push({err: e});
    }
  }
  report({results: out, rids: rids});
}
run();
</script>"""

CALLS = [
    ("plugin:app|name", None),
    ("plugin:app|version", None),
    ("plugin:app|identifier", None),
    ("plugin:app|kovra_version", None),
    ("plugin:app|bundle_type", None),
    ("plugin:app|supports_multiple_windows", None),
    ("plugin:path|join", {"paths": ["a", "/b"]}),
    ("plugin:path|normalize", {"path": "a/./b/../c"}),
    ("plugin:path|resolve_directory", {"directory": 14}),
    ("plugin:path|resolve_directory", {"directory": 19}),
    ("plugin:path|resolve_directory", {"directory": 24}),
    ("plugin:image|new", {"rgba": [1, 2, 3, 4], "width": 1, "height": 1}),
    ("plugin:image|size", {"rid": "$rid"}),
    ("plugin:image|rgba", {"rid": "$rid"}),
    ("plugin:resources|close", {"rid": "$rid"}),
    ("plugin:image|size", {"rid": "$rid"}),
    ("plugin:image|from_path", {"path": "/tmp/a.png"}),
    ("plugin:path|normalize", {}),
    ("plugin:path|normalize", {"$bytes": [1, 2]}),
    ("plugin:image|new", {"rgba": "AQID", "width": 1, "height": 1}),
    ("plugin:tray|new", None),
    ("plugin:app|register_listener", None),
]


def test_core_modules_from_a_page(t):
    t.server.add_page("/", CALLS_PAGE.replace("CALLS", json.dumps(CALLS)))
    program = t.start_program(t.server.url("/"))
    report = t.server.wait_for_report(60, lambda r: "results" in r)
    results = report["results"]
    data_home = t.env.vars["XDG_DATA_HOME"]
    expected = [
        {"ok": "VORN"},
        {"ok": "0.1.0"},
        {"ok": "app.vorn.desktop"},
        {"ok": "2.11.5"},
        # The package marker the build was configured with; "app" without one.
        {"ok": os.environ.get("VORN_BUNDLE_TYPE") or "app"},
        {"ok": True},
        {"ok": "a/b"},
        {"ok": "a/c"},
        {"ok": os.path.join(data_home, "app.vorn.desktop")},
        {"err": "unknown path"},
        {"err": "invalid args `directory` for command `resolve_directory`: invalid base "
                "directory 24, expected a number from 1 to 23"},
        {"ok": "number"},
        {"ok": {"width": 1, "height": 1}},
        {"ok": [1, 2, 3, 4]},
        {"ok": None},
        None,  # the resource text, checked below with the handle
        {"err": "image from_path is only supported when image decoding is enabled, and it is not"},
        {"err": "invalid args `path` for command `normalize`: command normalize missing "
                "required key path"},
        {"err": "invalid args `path` for command `normalize`: command normalize expected a "
                "value for key path but the IPC call used a bytes payload"},
        {"err": "invalid args `rgba` for command `new`: [json.exception.type_error.302] type "
                "must be array, but is string"},
        {"err": "plugin tray not found"},
        {"err": "Command register_listener not found"},
    ]
    check_equal(len(results), len(expected), "number of answers")
    for index, (got, want) in enumerate(zip(results, expected)):
        if want is not None:
            check_equal(got, want, f"{CALLS[index][0]} {CALLS[index][1]}")
    check_equal(results[15], {"err": f"The resource id {report['rids'][0]} is invalid."},
                "size after close")

    xwindows.close_window(t.display, t.window(program, "VORN"))
    check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([test_core_modules_from_a_page])
