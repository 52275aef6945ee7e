#!/usr/bin/env python3
"""Makes docs/serve_live.png: `scenarioc serve` on the built-in scenario with a
second signal at 1500 m (status 16), zoomed to 11-13 km, the pointer on the
height profile, in headless Chromium.

    scripts/serve_screenshot.py SCENARIOC [OUT.png]
"""
import base64
import os
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "serve"))
from devtools import Browser  # noqa: E402
from serve_process import TRAIN, Server, make_sources  # noqa: E402


def main():
    scenarioc = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "docs", "serve_live.png"))
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)  # the panel shows the folder as given: my_scenario/...
        make_sources(scenarioc, "my_scenario")
        train = os.path.join("my_scenario", TRAIN)
        given = open(train, "rb").read()
        signal = [l for l in given.split(b"\r\n") if l.startswith(b"segnale,    1500,")][0]
        open(train, "wb").write(given.replace(signal, signal + b"\r\n" + signal))
        server = Server(scenarioc, "my_scenario")
        browser = Browser(window=(1240, 1420))
        try:
            browser.open(server.url)
            browser.wait_for("!!document.querySelector('#plot svg')")
            browser.evaluate("routeViewer.openAt(12000)")
            x, y = browser.evaluate("(function () { var r = document.getElementById('height-frame')"
                                    ".getBoundingClientRect(); return [r.left + r.width * 0.45, "
                                    "r.top + r.height / 2]; })()")
            browser.move(x, y)
            time.sleep(0.3)
            png = browser.call("Page.captureScreenshot", format="png")["data"]
            open(out, "wb").write(base64.b64decode(png))
        finally:
            browser.close()
            server.stop()
    print("wrote " + out)


if __name__ == "__main__":
    main()
