"""The app content scheme "kovra" in the real engine: what pages fetch from
it, the origin it allows, and the placeholder page in the main window."""

import os
import subprocess
import time

from harness import check, check_equal, run_tests, xwindows

PLACEHOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                           "ui-placeholder", "index.html")

VARIANTS = """<!doctype html><meta charset="utf-8"><body><script>
const variants = [
  ['root', 'kovra://localhost', {}],
  ['slash', 'kovra://localhost/', {}],
  ['index', 'kovra://localhost/index.html', {}],
  ['missing_js', 'kovra://localhost/does/not/exist.js', {}],
  ['query_fragment', 'kovra://localhost/index.html?x=1#top', {}],
  ['encoded_dot', 'kovra://localhost/index%2Ehtml', {}],
  ['other_host', 'kovra://elsewhere/a', {}],
  ['post_with_body', 'kovra://localhost/index.html',
   {method: 'POST', body: '{"a":1}', headers: {'Content-Type': 'application/json'}}],
];
(async () => {
  const out = {};
  for (const [name, address, init] of variants) {
    try {
      const response = await fetch(address, Object.assign({cache: 'no-store'}, init));
      out[name] = {status: response.status, type: response.headers.get('Content-Type'),
                   body: await response.text()};
    } catch (e) {
      out[name] = {error: e.name};
    }
  }
  report({variants: out});
})();
</script>
<iframe src="CROSS/frame"></iframe>"""

# A frame of another origin: the answer names the main window's origin, so
# this frame must not be able to read it.
FRAME = """<script>
fetch('kovra://localhost/index.html').then(
  r => r.text().then(body => report({frame: 'read', status: r.status})),
  e => report({frame: 'refused', error: e.name}));
</script>"""


def read_placeholder():
    with open(PLACEHOLDER, encoding="utf-8") as handle:
        return handle.read()


def fetch_variants(t, main_host, other_host):
    """Opens the main window on `main_host` with a frame from `other_host`;
    returns what the page and the frame could read."""
    port = t.server.port
    t.server.add_page("/", VARIANTS.replace("CROSS", f"http://{other_host}:{port}"))
    t.server.add_page("/frame", FRAME)
    t.start_program(f"http://{main_host}:{port}/")
    reports = [t.server.wait_for_report(90) for _ in range(2)]
    variants = next(r["variants"] for r in reports if "variants" in r)
    frame = next(r for r in reports if "frame" in r)
    return variants, frame


def test_page_fetches_the_scheme_variants(t):
    variants, frame = fetch_variants(t, "127.0.0.1", "localhost")
    placeholder = read_placeholder()
    for name, answer in sorted(variants.items()):
        check("error" not in answer, f"{name}: the page could not read the answer: {answer}")
        check_equal(answer["status"], 200, f"{name} status")
        check_equal(answer["type"], "text/html", f"{name} Content-Type")
        check_equal(answer["body"], placeholder, f"{name} body")
    check_equal(len(variants), 8, "variants answered")
    check_equal(frame, {"frame": "refused", "error": "TypeError"}, "fetch from another origin")


# With the roles of the two hosts swapped, the other one is refused: the
# allowed origin is exactly the main window's, neither "*" nor the caller's.
def test_allowed_origin_follows_the_main_window(t):
    variants, frame = fetch_variants(t, "localhost", "127.0.0.1")
    check_equal(variants["index"].get("status"), 200, "fetch from the main window's origin")
    check_equal(frame, {"frame": "refused", "error": "TypeError"}, "fetch from another origin")


def dark_fraction(path, crop=None):
    """The share of pixels darker than mid-grey, in the whole image or a crop."""
    argv = ["convert", path]
    if crop:
        argv += ["-crop", crop, "+repage"]
    argv += ["-colorspace", "Gray", "-threshold", "50%", "-format", "%[fx:1-mean]", "info:"]
    return float(subprocess.run(argv, check=True, capture_output=True, text=True).stdout)


def test_main_window_shows_the_placeholder(t):
    program = t.start_program("kovra://localhost/")
    wid = t.window(program, "VORN")
    box = xwindows.geometry(t.display, wid)
    shot = os.path.join(t.output, "placeholder.png")
    # The text is drawn a moment after the window maps.
    deadline = time.monotonic() + 60
    while True:
        subprocess.run(["import", "-window", str(wid), shot], check=True, capture_output=True,
                       env=dict(os.environ, DISPLAY=t.display))
        text_area = dark_fraction(shot, "400x80+0+0")
        if text_area > 0 or time.monotonic() > deadline:
            break
        time.sleep(0.5)
    check(text_area > 0.005, f"no text in the top-left corner ({text_area:.4f} dark)")
    whole = dark_fraction(shot)
    check(whole < 0.05, f"the page is not a light page with a line of text ({whole:.4f} dark)")
    below = dark_fraction(shot, f"{box['width']}x{box['height'] - 120}+0+120")
    check_equal(below, 0.0, "dark share below the paragraph")
    check(program.running(), "still running")


if __name__ == "__main__":
    run_tests([test_page_fetches_the_scheme_variants, test_allowed_origin_follows_the_main_window,
               test_main_window_shows_the_placeholder])
