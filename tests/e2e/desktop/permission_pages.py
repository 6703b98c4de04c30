"""Pages and helpers shared by the permission and notification tests: a page
whose bands ask for permissions when clicked, and the question dialog read
back through the program's widget dump and answered with keys."""

import json
import os
import time

from harness import check_equal, xwindows

QUESTION_TITLE = "Permission request"
BAND_HEIGHT = 100

# Each control fills a band of the page, so a click at a known height hits
# it: band 0 asks for notifications, band 1 for the location, band 2 for the
# camera. On load it reports what the page can already read.
PAGE = """<!doctype html>
<style>body{margin:0} .band{display:block;height:100px;width:100%;border:0;margin:0}</style>
<button class="band" id="notify">notifications</button>
<button class="band" id="locate">location</button>
<button class="band" id="camera">camera</button>
EXTRA
<script>
const states = {};
function query(name) {
  return navigator.permissions.query({name}).then(s => { states[name] = s.state; },
                                                  e => { states[name] = String(e); });
}
document.getElementById('notify').onclick = function () {
  Notification.requestPermission().then(p => {
    report({notifications: p});
    if (p !== 'granted') return;
    const shown = new Notification(TITLE, {body: BODY});
    shown.onshow = () => report({shown: true});
    shown.onclick = () => report({clicked: true});
  });
};
document.getElementById('locate').onclick = function () {
  navigator.geolocation.getCurrentPosition(() => report({location: 'position'}),
                                           e => report({location: e.code}), {timeout: 10000});
};
document.getElementById('camera').onclick = function () {
  navigator.mediaDevices.getUserMedia({video: true})
    .then(() => report({camera: 'stream'}), e => report({camera: e.name}));
};
Promise.all([query('geolocation'), query('notifications')]).then(() =>
  report({loaded: true, notification: Notification.permission, states}));
</script>"""

NOTIFICATION_TITLE = "Build finished"
NOTIFICATION_BODY = "All 12 checks passed \u2713"


def permission_page(extra=""):
    return (PAGE.replace("EXTRA", extra)
                .replace("TITLE", json.dumps(NOTIFICATION_TITLE))
                .replace("BODY", json.dumps(NOTIFICATION_BODY)))


def click_band(t, wid, band):
    xwindows.activate(t.display, wid)
    xwindows.click(t.display, wid, 200, band * BAND_HEIGHT + BAND_HEIGHT // 2)


class QuestionLog:
    """The questions a program showed, from its widget dump file."""

    def __init__(self, t, name="dump.jsonl"):
        self.path = os.path.join(t.env.root, name)

    def env(self):
        return {"VORN_MENU_DUMP": self.path}

    def questions(self):
        if not os.path.exists(self.path):
            return []
        with open(self.path) as handle:
            events = [json.loads(line) for line in handle if line.strip()]
        return [e for e in events if e.get("event") == "permissionQuestion"]

    def wait_for_question(self, count, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            questions = self.questions()
            if len(questions) >= count:
                return questions[count - 1]
            time.sleep(0.1)
        raise TimeoutError(f"question {count} never shown; questions: {self.questions()}")


def answer_question(t, program, keys):
    """Answers the open question with keys: "alt+r" toggles Remember, "alt+a"
    allows, "alt+d" denies. Waits until the dialog is gone."""
    dialog = xwindows.wait_for_window(t.display, QUESTION_TITLE, program.pid, 20)
    for key in keys:
        xwindows.key(t.display, dialog, key)
    xwindows.wait_for_no_window(t.display, QUESTION_TITLE, program.pid, 10)


def check_no_question(t, program, log, asked_before):
    check_equal(len(log.questions()), asked_before, "questions shown")
    check_equal(xwindows.search(t.display, QUESTION_TITLE, program.pid), [], "question windows")


def permissions_file(t):
    return os.path.join(t.env.vars["XDG_DATA_HOME"], "app.vorn.desktop", "permissions.json")
