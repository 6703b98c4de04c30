"""The editing shortcuts while the page shows a script dialog (alert,
confirm, prompt, the leave-page question): they act in the dialog, never on
the page behind it."""

import os
import subprocess
import time

from harness import check, check_equal, run_tests, xwindows

PAGE = """<!doctype html><title>dialogs</title>
<style>input, textarea { caret-color: transparent; }</style>
<p>Some text of the page that Select All would take.</p>
<input id="a" value="hello world"><textarea id="b"></textarea>
<script>
const a = document.getElementById('a');
const b = document.getElementById('b');
a.focus();
a.setSelectionRange(0, 0);  // focus() selects the field's text
// Each dialog opens once its key press is over; the test waits for "asking".
function ask(kind, show) {
  report({asking: kind});
  setTimeout(() => {
    const answer = show();
    if (answer !== undefined) report({[kind]: answer});
  }, 300);
}
document.addEventListener('keydown', (e) => {
  const keys = {
    F2: () => report({a: a.value, b: b.value, selection: String(getSelection())}),
    F3: () => ask('prompt', () => prompt('Name?', 'default text')),
    F4: () => ask('alert', () => alert('A note') || 'closed'),
    F6: () => ask('confirm', () => confirm('Sure?')),
    F7: () => { b.focus(); report({focused: 'b'}); },
    F8: () => ask('leave', () => location.reload()),
  };
  if (keys[e.key]) { e.preventDefault(); keys[e.key](); }
});
// The leave-page question, once the user has typed something.
addEventListener('beforeunload', (e) => { e.preventDefault(); e.returnValue = ''; });
report({loaded: true});
</script>"""


def start(t):
    t.server.add_page("/", PAGE)
    program = t.start_program(t.server.url("/"))
    check_equal(t.server.wait_for_report(60), {"loaded": True}, "page loaded")
    return program, t.window(program, "VORN")


def page_state(t, wid):
    xwindows.key(t.display, wid, "F2")
    return t.server.wait_for_report(20)


def window_image(t, wid):
    return subprocess.run(["import", "-window", str(wid), "rgb:-"], capture_output=True,
                          env={**os.environ, "DISPLAY": t.display}).stdout


def open_dialog(t, wid, key, kind):
    # The dialog is drawn inside the web view: only the window's pixels tell
    # that it is up (the page's carets do not blink, so nothing else moves).
    before = window_image(t, wid)
    xwindows.key(t.display, wid, key)
    check_equal(t.server.wait_for_report(20), {"asking": kind}, "dialog asked for")
    deadline = time.monotonic() + 20
    while window_image(t, wid) == before:
        check(time.monotonic() < deadline, f"the {kind} dialog never showed")
        time.sleep(0.1)
    time.sleep(0.3)  # drawn, and taking keys


def test_prompt_field_takes_paste_select_all_and_cut(t):
    program, wid = start(t)
    xwindows.key(t.display, wid, "ctrl+a", "ctrl+c")  # "hello world" from the page's field
    open_dialog(t, wid, "F3", "prompt")
    xwindows.key(t.display, wid, "End", "ctrl+a", "ctrl+v", "Return")
    check_equal(t.server.wait_for_report(20), {"prompt": "hello world"},
                "the field's text selected and replaced by the clipboard")

    xwindows.key(t.display, wid, "F7")
    check_equal(t.server.wait_for_report(20), {"focused": "b"}, "the textarea has the focus")
    xwindows.type_text(t.display, wid, "typed")
    open_dialog(t, wid, "F3", "prompt")
    # The engine's undo would take "typed" out of the page's textarea.
    xwindows.key(t.display, wid, "ctrl+a", "ctrl+x", "ctrl+z", "Return")
    check_equal(t.server.wait_for_report(20), {"prompt": ""}, "the field's text was cut")
    xwindows.key(t.display, wid, "ctrl+v")
    check_equal(page_state(t, wid), {"a": "hello world", "b": "typeddefault text",
                                     "selection": ""},
                "the page kept its text; the cut text came from the dialog")


def test_editing_keys_leave_the_page_alone_under_alert_confirm_and_leave_page(t):
    program, wid = start(t)
    for key, kind, answer, closer in [("F4", "alert", "closed", "Return"),
                                      ("F6", "confirm", False, "Escape"),
                                      # Escape stays on the page: no answer to wait for.
                                      ("F8", "leave", None, "Escape")]:
        open_dialog(t, wid, key, kind)
        xwindows.key(t.display, wid, "ctrl+a", "ctrl+x", "ctrl+z", closer)
        if answer is not None:
            check_equal(t.server.wait_for_report(20), {kind: answer}, f"{kind} closed")
        check_equal(page_state(t, wid), {"a": "hello world", "b": "", "selection": ""},
                    f"nothing of the page selected or cut under {kind}")


if __name__ == "__main__":
    run_tests([test_prompt_field_takes_paste_select_all_and_cut,
               test_editing_keys_leave_the_page_alone_under_alert_confirm_and_leave_page])
