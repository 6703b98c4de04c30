"""A stand-in desktop application registered in the program's own XDG
folders: its command appends the address it is started with to a file, so a
test sees every launch the program asks the desktop for."""

import os
import stat
import time


def register_handler(t, mime_types, name="vorn-test-handler"):
    """Makes the stand-in the default for `mime_types` (such as
    "x-scheme-handler/https"); answers the file that records its launches."""
    vars = t.env.vars
    record = os.path.join(t.env.root, f"{name}-launched.txt")
    script = os.path.join(t.env.root, f"{name}.sh")
    with open(script, "w") as out:
        out.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
    os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR)
    apps = os.path.join(vars["XDG_DATA_HOME"], "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, f"{name}.desktop"), "w") as out:
        out.write(f"[Desktop Entry]\nType=Application\nName={name}\n"
                  f"Exec={script} %u\nNoDisplay=true\n"
                  f"MimeType={';'.join(mime_types)};\n")
    with open(os.path.join(vars["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as out:
        out.write("[Default Applications]\n")
        for mime_type in mime_types:
            out.write(f"{mime_type}={name}.desktop\n")
    return record


def launched(record):
    if not os.path.exists(record):
        return []
    with open(record) as handle:
        return handle.read().splitlines()


def wait_for_launches(record, count, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and len(launched(record)) < count:
        time.sleep(0.1)
    return launched(record)
