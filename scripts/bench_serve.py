#!/usr/bin/env python3
"""Benchmark (not a test) of `scenarioc serve` with headless Chromium: the time
from a save of the train source to the redrawn page, the server's CPU time per
reload, and the page's JS heap after 1 and after 100 reloads; on the built-in
scenario and on the longest line (1,000,000 m). Prints the figures for
docs/performance.md.

    scripts/bench_serve.py [BUILD]   (BUILD: a build with -DBUILD_BENCHMARKS=ON,
                                      default build-bench; scripts/bench.sh makes it)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "serve"))
from devtools import Browser  # noqa: E402
from serve_process import TRAIN, Server, make_sources  # noqa: E402

REDRAWN = """new Promise(function (done) {
  (function poll() {
    if (+document.body.dataset.version > %d)
      requestAnimationFrame(function () { setTimeout(done, 0); });
    else setTimeout(poll, 2);
  })();
})"""


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def heap_mb(browser):
    browser.call("HeapProfiler.collectGarbage")
    return browser.call("Runtime.getHeapUsage")["usedSize"] / 1e6


def measure(name, scenarioc, folder, reloads):
    train = os.path.join(folder, TRAIN)
    original = open(train, "rb").read()
    server = Server(scenarioc, folder)
    browser = Browser(window=(1240, 1400))
    try:
        browser.open(server.url)
        browser.wait_for("+(document.body.dataset.version || 0) >= 1 && "
                         "!!document.querySelector('#plot svg')", timeout=120)
        browser.evaluate("routeViewer.openAt(20000)")
        latencies, heaps = [], {}
        cpu_before = cpu_seconds(server.process.pid)
        for i in range(1, reloads + 1):
            version = browser.evaluate("+document.body.dataset.version")
            # A changed comment line at the end: a real save, a whole reload.
            start = time.monotonic()
            with open(train, "wb") as f:
                f.write(original + (b"\r\n" if i % 2 else b""))
            browser.evaluate(REDRAWN % version)
            latencies.append(time.monotonic() - start)
            if i in (1, reloads):
                heaps[i] = heap_mb(browser)
        cpu = (cpu_seconds(server.process.pid) - cpu_before) / reloads
    finally:
        browser.close()
        server.stop()
        open(train, "wb").write(original)
    latencies.sort()
    print("%-22s save to redraw: median %4.0f ms, p90 %4.0f ms, max %4.0f ms (%d saves); "
          "server CPU per reload %4.0f ms; JS heap after 1 reload %.1f MB, after %d %.1f MB"
          % (name, statistics.median(latencies) * 1000,
             latencies[int(len(latencies) * 0.9) - 1] * 1000, latencies[-1] * 1000, reloads,
             cpu * 1000, heaps[1], reloads, heaps[reloads]))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-bench"))
    scenarioc = os.path.join(build, "tools", "scenarioc")
    writer = os.path.join(build, "bench", "write_maximum_sources")
    with tempfile.TemporaryDirectory() as work:
        given = os.path.join(work, "given")
        make_sources(scenarioc, given)
        measure("built-in (35 km)", scenarioc, given, 100)
        longest = os.path.join(work, "longest")
        os.makedirs(longest)
        subprocess.run([writer, longest], check=True)
        measure("longest line (1000 km)", scenarioc, longest, 100)


if __name__ == "__main__":
    main()
