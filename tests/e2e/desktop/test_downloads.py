"""Downloads of the real program: attachments, links with `download`, blob
and data addresses land in the user's download folder with their exact bytes
under safe names, never replacing a file; a download that breaks off or is
cut short by quitting leaves nothing; a finished one is announced, and the
announcement shows the file in the file manager."""

import base64
import os
import pathlib
import socket
import threading
import time
import urllib.parse

from harness import check, check_equal, run_tests, xwindows
from stand_in_services import desktop_services, wait_for_call

# Every byte value, and more than one network read's worth.
DATA = bytes(range(256)) * 300
BAND = 60  # height of each link's band in the page


def page_of_links(links):
    """Links stacked in bands of BAND pixels, so a click at a height hits one."""
    style = (f"<style>body{{margin:0}} a{{display:block;height:{BAND}px;width:100%;"
             "margin:0;padding:0}</style>")
    body = "".join(f'<a {attributes}>link {i}</a>' for i, attributes in enumerate(links))
    return "<!doctype html>" + style + body


def attachment(t, path, disposition, body=DATA):
    t.server.add_page(path, body, "application/octet-stream", {"Content-Disposition": disposition})


def visible_entries(folder):
    return sorted(name for name in os.listdir(folder)) if os.path.isdir(folder) else []


def wait_for_entries(folder, count, timeout=30):
    """The folder's entries once it holds `count` and no part data."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        entries = visible_entries(folder)
        if len(entries) >= count and not any(name.startswith(".") for name in entries):
            return entries
        time.sleep(0.1)
    raise AssertionError(f"{folder} holds {visible_entries(folder)}, expected {count} files")


def read(path):
    with open(path, "rb") as handle:
        return handle.read()


def start_on_links(t, links, extra_env=None, script=""):
    t.server.add_page("/", page_of_links(links) + f"<script>{script} report({{loaded: true}})</script>")
    program = t.start_program(t.server.url("/"), extra_env)
    t.server.wait_for_report(60, lambda r: r.get("loaded"))
    wid = t.window(program, "VORN")
    xwindows.activate(t.display, wid)
    return program, wid


def click_link(t, wid, index):
    xwindows.click(t.display, wid, 300, index * BAND + BAND // 2)


def download_all(t, wid, folder, count_before, links):
    """Clicks each link in turn, each download done before the next."""
    for index in range(len(links)):
        click_link(t, wid, index)
        wait_for_entries(folder, count_before + index + 1)
    return visible_entries(folder)


def test_each_kind_lands_with_exact_bytes_in_the_desktop_download_folder(t):
    home = t.env.home
    with open(os.path.join(t.env.vars["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as out:
        out.write('XDG_DOWNLOAD_DIR="$HOME/Saved files"\n')
    folder = os.path.join(home, "Saved files")
    os.makedirs(folder)
    with open(os.path.join(folder, "report.pdf"), "wb") as out:
        out.write(b"kept as it was")

    attachment(t, "/report", 'attachment; filename="report.pdf"')
    text = "Grüße\r\nline two\n".encode()
    t.server.add_page("/notes", text, "text/plain; charset=utf-8")
    inline = base64.b64encode(DATA[:1000]).decode()
    links = [
        'href="/report"',
        'href="/notes" download="notes.txt"',
        f'href="data:application/octet-stream;base64,{inline}" download="inline.bin"',
        'id="blob" download="made here.bin"',
    ]
    # The blob holds what the page made itself.
    script = ("var bytes = new Uint8Array(256 * 300);"
              "for (var i = 0; i < bytes.length; i++) bytes[i] = i % 256;"
              "document.getElementById('blob').href = URL.createObjectURL(new Blob([bytes]));")
    program, wid = start_on_links(t, links, script=script)

    entries = download_all(t, wid, folder, 1, links)
    check_equal(entries, ["inline.bin", "made here.bin", "notes.txt", "report (1).pdf",
                          "report.pdf"], "saved files")
    check_equal(read(os.path.join(folder, "report.pdf")), b"kept as it was", "existing file")
    check_equal(read(os.path.join(folder, "report (1).pdf")), DATA, "attachment")
    check_equal(read(os.path.join(folder, "notes.txt")), text, "link with download")
    check_equal(read(os.path.join(folder, "inline.bin")), DATA[:1000], "data address")
    check_equal(read(os.path.join(folder, "made here.bin")), DATA, "blob address")
    check(not os.path.exists(os.path.join(home, "Downloads")), "~/Downloads used instead")
    check(program.running(), "the program ended")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


# (Content-Disposition or download attribute, saved name). In order: the
# second default name and the second "evil.sh" find their names taken.
NAME_CASES = [
    ('attachment; filename="../../evil.sh"', "evil.sh"),
    ('attachment; filename="/etc/passwd"', "passwd"),
    ('attachment; filename=""', "download"),
    ('attachment; filename=".."', "download (1)"),
    ('attachment; filename=".hidden"', "hidden"),
    ('attachment; filename="' + "a" * 300 + '.txt"', "a" * 251 + ".txt"),
    ("attachment; filename*=UTF-8''a%01b%0A.txt", "a_b_.txt"),
    ("attachment; filename*=UTF-8''%C3%A9t%C3%A9.txt", "été.txt"),
    ("attachment; filename*=UTF-8''..%2F..%2Fevil.sh", "evil (1).sh"),
    ('download="../../up.txt"', "up.txt"),
]


def test_suggested_names_are_made_safe_and_never_replace_a_file(t):
    links = []
    for index, (suggestion, _) in enumerate(NAME_CASES):
        if suggestion.startswith("download="):
            t.server.add_page(f"/file{index}", DATA, "application/octet-stream")
            links.append(f'href="/file{index}" {suggestion}')
        else:
            attachment(t, f"/file{index}", suggestion, DATA + bytes([index]))
            links.append(f'href="/file{index}"')
    program, wid = start_on_links(t, links)
    folder = os.path.join(t.env.home, "Downloads")
    entries = download_all(t, wid, folder, 0, links)
    check_equal(entries, sorted(name for _, name in NAME_CASES), "saved names")
    first_evil = read(os.path.join(folder, "evil.sh"))
    check_equal(first_evil, DATA + bytes([0]), "the first evil.sh kept its bytes")
    outside = [os.path.join(root, name) for root, _, names in os.walk(t.env.root)
               for name in names if name in ("evil.sh", "passwd", "up.txt")
               and root != folder]
    check_equal(outside, [], "files written outside the download folder")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


class HeldDownload:
    """A server that answers one download with part of its announced length,
    then holds the connection until told to cut it."""

    def __init__(self, name):
        self.name = name
        self.sent = threading.Event()
        self.cut = threading.Event()
        self._socket = socket.socket()
        self._socket.bind(("127.0.0.1", 0))
        self._socket.listen(1)
        self.url = f"http://127.0.0.1:{self._socket.getsockname()[1]}/{name}"
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        connection, _ = self._socket.accept()
        with connection:
            connection.recv(65536)
            connection.sendall(
                b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                + f'Content-Disposition: attachment; filename="{self.name}"\r\n'.encode()
                + f"Content-Length: {len(DATA) * 10}\r\n\r\n".encode() + DATA)
            self.sent.set()
            self.cut.wait(60)
        self._socket.close()


def wait_for_part_data(folder, timeout=30):
    """The download folder's one hidden part folder once data is in it."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for name in visible_entries(folder):
            part = os.path.join(folder, name)
            size = sum(os.path.getsize(os.path.join(part, leaf)) for leaf in os.listdir(part)) \
                if name.startswith(".") and os.path.isdir(part) else 0
            if size > 0:
                return name
        time.sleep(0.1)
    raise AssertionError(f"no part data in {folder}: {visible_entries(folder)}")


def wait_until_empty(folder, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and visible_entries(folder):
        time.sleep(0.1)
    return visible_entries(folder)


def test_download_cut_off_by_the_server_leaves_no_file(t):
    held = HeldDownload("cut.bin")
    program, wid = start_on_links(t, [f'href="{held.url}"'])
    folder = os.path.join(t.env.home, "Downloads")
    click_link(t, wid, 0)
    check(held.sent.wait(30), "the download never reached the server")
    part = wait_for_part_data(folder)
    check_equal(visible_entries(folder), [part], "while it runs only the hidden part is there")
    held.cut.set()
    program.wait_for_stderr("download of cut.bin failed")
    check_equal(wait_until_empty(folder), [], "download folder after the cut")
    check(program.running(), "the program ended")
    xwindows.close_window(t.display, wid)
    check_equal(program.wait(20), 0, "exit status")


def test_quitting_during_a_download_leaves_no_file(t):
    held = HeldDownload("unfinished.bin")
    program, wid = start_on_links(t, [f'href="{held.url}"'])
    folder = os.path.join(t.env.home, "Downloads")
    click_link(t, wid, 0)
    check(held.sent.wait(30), "the download never reached the server")
    wait_for_part_data(folder)
    xwindows.key(t.display, wid, "ctrl+q")
    check_equal(program.wait(20), 0, "exit status")
    held.cut.set()
    check_equal(wait_until_empty(folder, timeout=5), [], "download folder after quitting")


def test_finished_download_is_announced_and_shown_in_the_file_manager(t):
    name = "Tom & Jerry.txt"
    attachment(t, "/named", f"attachment; filename*=UTF-8''{urllib.parse.quote(name)}")
    log = os.path.join(t.temp_dir(), "calls.jsonl")
    bus = t.session_bus()
    with desktop_services(bus.address, log, activate=True):
        program, wid = start_on_links(t, ['href="/named"'], bus.env)
        click_link(t, wid, 0)
        folder = os.path.join(t.env.home, "Downloads")
        check_equal(wait_for_entries(folder, 1), [name], "saved file")
        notice = wait_for_call(log, "Notify")
        check_equal((notice["summary"], notice["body"]),
                    ("Download complete", "Tom &amp; Jerry.txt"), "notification text")
        check("default" in notice["actions"][::2], f"no default action: {notice['actions']}")
        shown = wait_for_call(log, "ShowItems")
        check_equal(len(shown["items"]), 1, "items shown")
        uri = urllib.parse.urlsplit(shown["items"][0])
        check_equal((uri.scheme, urllib.parse.unquote(uri.path)),
                    ("file", str(pathlib.Path(folder, name))), "file shown")
        xwindows.close_window(t.display, wid)
        check_equal(program.wait(20), 0, "exit status")


if __name__ == "__main__":
    run_tests([
        test_each_kind_lands_with_exact_bytes_in_the_desktop_download_folder,
        test_suggested_names_are_made_safe_and_never_replace_a_file,
        test_download_cut_off_by_the_server_leaves_no_file,
        test_quitting_during_a_download_leaves_no_file,
        test_finished_download_is_announced_and_shown_in_the_file_manager,
    ])
