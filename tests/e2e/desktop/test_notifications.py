"""Web notifications of a page allowed to show them reach the desktop's
notification service on the session bus; a click on one fires the page's
click handler and brings the page's window to the front. The service is a
test program on a private bus from dbus-run-session that records each call."""

import json
import os
import queue
import subprocess
import threading
import time

from harness import check, check_equal, run_tests, xwindows
from permission_pages import (NOTIFICATION_BODY, NOTIFICATION_TITLE, QuestionLog,
                              answer_question, check_no_question, click_band, permission_page)
from stand_in_services import services_program

NOTIFY = 0


class NotificationService:
    """The test service and its own session bus; `bus` is the bus address."""

    def __init__(self, stderr_path):
        self._stderr = open(stderr_path, "wb")
        self.process = subprocess.Popen(["dbus-run-session", "--", services_program()],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self._stderr, text=True, bufsize=1)
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.bus = self._next(lambda line: line.get("ready"), "ready", 20)["bus"]

    def _read(self):
        # Services the bus starts for others (accessibility) write here too.
        for line in self.process.stdout:
            if line.startswith("{"):
                self._lines.put(json.loads(line))

    def next(self, call, timeout=30):
        """The next recorded `call` (a method name); other lines are dropped."""
        return self._next(lambda line: line.get("call") == call, call, timeout)

    def _next(self, wanted, what, timeout):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"the notification service heard no {what!r} in {timeout} s")
            try:
                line = self._lines.get(timeout=left)
            except queue.Empty:
                continue
            if wanted(line):
                return line

    def click(self, notification_id):
        self.process.stdin.write(f"invoke {notification_id} default\n")
        self.process.stdin.flush()

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._stderr.close()


def wait_until(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise TimeoutError(what)
        time.sleep(0.1)


def test_notifications_reach_the_desktop_and_a_click_raises_their_window(t):
    t.server.add_page("/", permission_page())
    log = QuestionLog(t)
    service = NotificationService(os.path.join(t.output, "notification-service.stderr"))
    try:
        env = dict(log.env(), DBUS_SESSION_BUS_ADDRESS=service.bus)
        program = t.start_program(t.server.url("/"), extra_env=env)
        t.server.wait_for_report(60, lambda r: r.get("loaded"))
        wid = t.window(program)
        click_band(t, wid, NOTIFY)
        log.wait_for_question(1)
        answer_question(t, program, ["alt+r", "alt+a"])
        check_equal(t.server.wait_for_report(20, lambda r: "notifications" in r),
                    {"notifications": "granted"}, "permission")
        shown = service.next("Notify")
        check_equal((shown["summary"], shown["body"]), (NOTIFICATION_TITLE, NOTIFICATION_BODY),
                    "title and body")
        check("default" in shown["actions"], f"no click action in {shown['actions']}")
        t.server.wait_for_report(20, lambda r: r.get("shown"))

        xwindows.minimize(t.display, wid)
        wait_until(lambda: not xwindows.search(t.display, "VORN", program.pid), 10,
                   "the window did not minimise")
        service.click(shown["id"])
        t.server.wait_for_report(20, lambda r: r.get("clicked"))
        wait_until(lambda: xwindows.active_window(t.display) == wid, 10,
                   "the clicked notification did not bring its window to the front")
        xwindows.close_window(t.display, wid)
        check_equal(program.wait(20), 0, "exit status")

        # Remembered: the page may show notifications at once on the next run.
        second = t.start_program(t.server.url("/"), extra_env=env)
        loaded = t.server.wait_for_report(60, lambda r: r.get("loaded"))
        check_equal(loaded["notification"], "granted", "remembered permission at load")
        wid = t.window(second)
        click_band(t, wid, NOTIFY)
        again = service.next("Notify")
        check_equal((again["summary"], again["body"]), (NOTIFICATION_TITLE, NOTIFICATION_BODY),
                    "title and body on the next run")
        check_no_question(t, second, log, 1)
        xwindows.close_window(t.display, wid)
        check_equal(second.wait(20), 0, "exit status")
    finally:
        service.close()


if __name__ == "__main__":
    run_tests([test_notifications_reach_the_desktop_and_a_click_raises_their_window])
