#!/usr/bin/env python3
"""Serves the playground page on 127.0.0.1 and starts the program on it.

The page is served from a local development origin, so the program's access
rules admit its bridge calls. The server stops when the program ends. For the
program it starts, the build is the desktop's handler of vorn: links (a
desktop entry in a data folder of its own), so the page can open a link into
the running program."""

import argparse
import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def link_handler_folder(program, root):
    """A data folder whose desktop entry makes `program` the handler of vorn: links."""
    applications = os.path.join(root, "applications")
    os.makedirs(applications)
    # Quoted as the desktop entry format asks: '"', '`', '$' and '\\' take a
    # backslash inside the quotes, and each backslash is doubled once more.
    escaped = {'"': '\\\\"', "`": "\\\\`", "$": "\\\\$", "\\": "\\" * 4}
    quoted = '"' + "".join(escaped.get(c, c) for c in program) + '"'
    with open(os.path.join(applications, "app.vorn.desktop.desktop"), "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=VORN (playground build)\n"
                    f"Exec={quoted} %u\nMimeType=x-scheme-handler/vorn;\nNoDisplay=true\n")
    return root


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def end_headers(self):
        # Edits to the page show on reload.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", default=os.path.join(ROOT, "build/release/src/vorn-desktop"),
                        help="the program to start (default: the release build)")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (default: any free one)")
    parser.add_argument("--page", default=os.path.join(HERE, "page"), help="folder of the page to serve")
    parser.add_argument("--serve-only", action="store_true",
                        help="serve the page without starting the program")
    args = parser.parse_args()

    handler = functools.partial(QuietHandler, directory=args.page)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"demo: serving {args.page} at {url}", file=sys.stderr)

    try:
        if args.serve_only:
            threading.Event().wait()
        program = os.path.abspath(args.program)
        with tempfile.TemporaryDirectory(prefix="vorn-demo-") as data:
            data_dirs = os.environ.get("XDG_DATA_DIRS") or "/usr/local/share:/usr/share"
            env = dict(os.environ, VORN_DESKTOP_URL=url,
                       XDG_DATA_DIRS=link_handler_folder(program, data) + os.pathsep + data_dirs)
            run_shell = os.path.join(ROOT, "scripts/run-shell")
            return subprocess.call([run_shell, program], env=env)
    except KeyboardInterrupt:
        return 130
    finally:
        server.shutdown()


if __name__ == "__main__":
    sys.exit(main())
