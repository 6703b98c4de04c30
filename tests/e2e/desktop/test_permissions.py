"""Permission requests of pages: admitted pages get a modal question on their
window and the answers the user chose to remember; other origins and frames
of other sites are denied without one; a damaged file of remembered answers
is set aside."""

import glob
import json
import os

from harness import PageServer, check, check_equal, run_tests, xwindows
from permission_pages import (QuestionLog, answer_question, check_no_question, click_band,
                              permission_page, permissions_file)

NOTIFY, LOCATE, CAMERA = 0, 1, 2
DENIED = 1  # the geolocation error code of a refused permission


def start(t, log):
    program = t.start_program(t.server.url("/"), extra_env=log.env())
    return program, t.server.wait_for_report(60, lambda r: r.get("loaded"))


def report_of(server, key, timeout=30):
    return server.wait_for_report(timeout, lambda r: key in r)[key]


def remembered(t):
    with open(permissions_file(t)) as handle:
        return json.load(handle)


def test_admitted_pages_are_asked_and_remembered_answers_hold_on_the_next_run(t):
    t.server.add_page("/", permission_page())
    log = QuestionLog(t)
    origin = t.server.origin

    program, loaded = start(t, log)
    check_equal(loaded["notification"], "default", "notification permission before any answer")
    check_equal(loaded["states"], {"geolocation": "prompt", "notifications": "prompt"},
                "queried states before any answer")
    wid = t.window(program)

    click_band(t, wid, LOCATE)
    question = log.wait_for_question(1)
    check_equal(question["text"], f"Allow {origin} to know your location?", "question text")
    check_equal(question["buttons"], ["_Deny", "_Allow"], "buttons")
    check_equal(question["remember"], "_Remember this decision", "remember choice")
    check(question["modal"], "the question is not modal")
    check_equal(question["parent"], "VORN", "the question's window")
    answer_question(t, program, ["alt+r", "alt+a"])
    location = report_of(t.server, "location")
    check(location != DENIED, f"allowed location answered {location!r}")

    click_band(t, wid, NOTIFY)
    check_equal(log.wait_for_question(2)["text"], f"Allow {origin} to show notifications?",
                "notification question")
    answer_question(t, program, ["alt+d"])
    check_equal(report_of(t.server, "notifications"), "denied", "denied notifications")
    check_equal(remembered(t), {"version": 1, "origins": {origin: {"geolocation": "allow"}}},
                "remembered answers: the location only")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")

    # The location is remembered; notifications, answered without Remember, are asked again.
    second, loaded = start(t, log)
    check_equal(loaded["notification"], "default", "notification permission not remembered")
    check_equal(loaded["states"], {"geolocation": "granted", "notifications": "prompt"},
                "queried states on the next run")
    wid = t.window(second)
    click_band(t, wid, LOCATE)
    location = report_of(t.server, "location")
    check(location != DENIED, f"remembered location answered {location!r}")
    check_no_question(t, second, log, 2)
    click_band(t, wid, NOTIFY)
    log.wait_for_question(3)
    answer_question(t, second, ["alt+r", "alt+d"])
    check_equal(report_of(t.server, "notifications"), "denied", "denied notifications")
    xwindows.close_window(t.display, wid)
    check_equal(second.wait(20), 0, "exit status")
    check_equal(remembered(t), {"version": 1, "origins": {
        origin: {"geolocation": "allow", "notifications": "deny"}}}, "remembered answers")

    # The engine shows pages a denied permission as one not yet asked for, so
    # what shows the remembered denial is that no question comes.
    third, loaded = start(t, log)
    check_equal(loaded["states"]["geolocation"], "granted", "remembered location at load")
    wid = t.window(third)
    click_band(t, wid, NOTIFY)
    check_equal(report_of(t.server, "notifications"), "denied", "remembered notifications")
    check_no_question(t, third, log, 3)
    xwindows.close_window(t.display, wid)
    check_equal(third.wait(20), 0, "exit status")


FRAME = '<iframe class="band" style="height:300px" src="FRAME_URL"></iframe>'


def seed_answers(t, answers):
    path = permissions_file(t)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as handle:
        json.dump({"version": 1, "origins": answers}, handle)


def test_other_origins_and_their_frames_are_denied_without_a_question(t):
    other = t.add_server(PageServer(host="127.0.0.2"))
    other.add_page("/", permission_page())
    t.server.add_page("/", permission_page(FRAME.replace("FRAME_URL", other.url("/"))))
    log = QuestionLog(t)
    # Answers kept for an origin the rules do not admit count for nothing.
    seed_answers(t, {other.origin: {"geolocation": "allow", "notifications": "allow"}})

    program = t.start_program(other.url("/"), extra_env=log.env())
    loaded = other.wait_for_report(60, lambda r: r.get("loaded"))
    check_equal(loaded["notification"], "default", "notification permission not admitted")
    check("granted" not in loaded["states"].values(), f"states not admitted: {loaded['states']}")
    wid = t.window(program)
    click_band(t, wid, LOCATE)
    check_equal(report_of(other, "location"), DENIED, "location for a page not admitted")
    click_band(t, wid, NOTIFY)
    check_equal(report_of(other, "notifications"), "denied", "notifications not admitted")
    check_no_question(t, program, log, 0)
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")

    # The same page in a frame of an admitted page.
    program = t.start_program(t.server.url("/"), extra_env=log.env())
    t.server.wait_for_report(60, lambda r: r.get("loaded"))
    loaded = other.wait_for_report(60, lambda r: r.get("loaded"))
    check_equal(loaded["notification"], "default", "notification permission in the frame")
    check("granted" not in loaded["states"].values(), f"states in the frame: {loaded['states']}")
    wid = t.window(program)
    frame_top = 3  # the frame's bands follow the page's three
    click_band(t, wid, frame_top + LOCATE)
    check_equal(report_of(other, "location"), DENIED, "location in the frame")
    click_band(t, wid, frame_top + NOTIFY)
    check_equal(report_of(other, "notifications"), "denied", "notifications in the frame")

    # A camera this machine does not have: answered, not left waiting.
    click_band(t, wid, CAMERA)
    camera = report_of(t.server, "camera", 20)
    check(camera != "stream", "a camera stream without a camera")
    check_no_question(t, program, log, 0)
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


def test_a_damaged_permissions_file_is_set_aside_and_reported_once(t):
    t.server.add_page("/", permission_page())
    log = QuestionLog(t)
    damaged = b'{"version": 1, "origins": {"http://x": {"geolocation": "maybe"}}}'
    path = permissions_file(t)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(damaged)

    program, _ = start(t, log)
    wid = t.window(program)
    click_band(t, wid, LOCATE)
    log.wait_for_question(1)
    answer_question(t, program, ["alt+r", "alt+a"])
    report_of(t.server, "location")
    click_band(t, wid, NOTIFY)
    log.wait_for_question(2)
    answer_question(t, program, ["alt+d"])
    report_of(t.server, "notifications")

    aside = glob.glob(path + ".damaged-*")
    check_equal(len(aside), 1, "files set aside")
    with open(aside[0], "rb") as handle:
        check_equal(handle.read(), damaged, "the set-aside file's bytes")
    with open(path) as handle:
        check_equal(json.load(handle), {"version": 1, "origins": {
            t.server.origin: {"geolocation": "allow"}}}, "the new file")
    check(not glob.glob(path + ".tmp-*"), "a temporary file was left behind")
    reports = [line for line in program.stderr_text().splitlines() if "is damaged" in line]
    check_equal(len(reports), 1, f"damage reports in {program.stderr_text()!r}")
    check(aside[0] in reports[0], f"the report names the set-aside file: {reports[0]}")
    check(program.running(), "the program ended")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([
        test_admitted_pages_are_asked_and_remembered_answers_hold_on_the_next_run,
        test_other_origins_and_their_frames_are_denied_without_a_question,
        test_a_damaged_permissions_file_is_set_aside_and_reported_once,
    ])
