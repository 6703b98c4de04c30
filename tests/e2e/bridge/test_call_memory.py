"""Memory per call: a body of N MiB on either channel raises the UI process's
peak resident size by at most 2N + 16 MiB, and a body over the limit is
refused unread with its text while the program goes on."""

import time

from bridge_host import TEST_KEY, add_bridge_page, start_host
from harness import check, check_equal, run_tests

MIB = 1024 * 1024
LIMIT = 256 * MIB
PRIMARY_REFUSAL = "request body exceeds the limit of 268435456 bytes (256 MiB) and was not read"
FALLBACK_REFUSAL = ("JSON error: message exceeds the limit of 268435456 bytes (256 MiB) "
                    "and was not read")

# The page waits until /go exists, so the baseline is read while it idles;
# then it sends one body of `size` bytes on `channel` and reports the answer.
PAGE = """<script>
var errors = [];
console.error = function (text) { errors.push(String(text)); };
function until(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
// A message of exactly `size` bytes whose payload is one long string.
function messageOf(size, id) {
  var head = '{"cmd":"plugin:test|noop","callback":' + id + ',"error":' + id +
             ',"__KOVRA_INVOKE_KEY__":"@KEY@","payload":{"fill":"';
  return head + 'x'.repeat(size - head.length - 3) + '"}}';
}
function overMessageChannel(size) {
  return new Promise(function (resolve) {
    var id = window.__KOVRA_INTERNALS__.transformCallback(function (v) {
      resolve({ok: true, value: v});
    }, true);
    window.ipc.postMessage(messageOf(size, id));
    setTimeout(function () { resolve('pending'); }, 20000);
  });
}
(async function () {
  var channel = '@CHANNEL@', size = @SIZE@;
  var out = {};
  out.warm = channel === 'primary' ? await call('plugin:test|noop')
                                   : await overMessageChannel(1024);
  report({ready: true});
  while ((await fetch('/go')).status !== 200) await until(200);
  var started = Date.now();
  out.answer = channel === 'primary' ? await call('plugin:test|noop', new Uint8Array(size))
                                     : await overMessageChannel(size);
  out.ms = Date.now() - started;
  await until(300);
  out.after = await call('plugin:test|noop');
  out.errors = errors;
  report(out);
})();
</script>"""


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError("no VmHWM line")


def send_one(t, channel, size):
    page = PAGE.replace("@KEY@", TEST_KEY).replace("@CHANNEL@", channel).replace("@SIZE@", str(size))
    add_bridge_page(t.server, "/", page)
    host = start_host(t, t.server.url("/"))
    check_equal(t.server.wait_for_report(60), {"ready": True}, f"{channel}: page ready")
    time.sleep(1.0)
    baseline = peak_kib(host.pid)
    t.server.add_page("/go", "go", content_type="text/plain")
    out = t.server.wait_for_report(240)
    peak = peak_kib(host.pid)
    check(host.running(), f"{channel}: the program goes on")
    return out, baseline, peak


def check_bounded(t, channel, mib):
    out, baseline, peak = send_one(t, channel, mib * MIB)
    rise = (peak - baseline) / 1024
    print(f"{channel} {mib} MiB: baseline {baseline / 1024:.0f} MiB, peak {peak / 1024:.0f} MiB, "
          f"rise {rise:.0f} MiB, {out['ms']} ms")
    check_equal(out["answer"], {"ok": True, "value": None}, f"{channel} {mib} MiB answered")
    check_equal(out["after"], {"ok": True, "value": None}, f"{channel}: a later call")
    check(rise <= 2 * mib + 16, f"{channel} {mib} MiB: peak rose {rise:.0f} MiB, over 2N + 16")


def test_primary_64(t):
    check_bounded(t, "primary", 64)


def test_primary_256(t):
    check_bounded(t, "primary", 256)


def test_fallback_64(t):
    check_bounded(t, "fallback", 64)


def test_fallback_256(t):
    check_bounded(t, "fallback", 256)


def test_primary_over_the_limit_is_refused(t):
    out, baseline, peak = send_one(t, "primary", LIMIT + 1)
    print(f"primary refused: baseline {baseline / 1024:.0f} MiB, peak {peak / 1024:.0f} MiB")
    check_equal(out["answer"], {"ok": False, "value": PRIMARY_REFUSAL}, "refusal text")
    check_equal(out["after"], {"ok": True, "value": None}, "a later call")


def test_fallback_over_the_limit_is_refused(t):
    out, baseline, peak = send_one(t, "fallback", LIMIT + 1)
    print(f"fallback refused: baseline {baseline / 1024:.0f} MiB, peak {peak / 1024:.0f} MiB")
    check_equal(out["answer"], "pending", "no callback runs")
    check_equal(out["errors"], [FALLBACK_REFUSAL], "refusal in the console")
    check_equal(out["after"], {"ok": True, "value": None}, "a later call")


if __name__ == "__main__":
    run_tests([test_primary_64, test_primary_256, test_fallback_64, test_fallback_256,
               test_primary_over_the_limit_is_refused, test_fallback_over_the_limit_is_refused])
