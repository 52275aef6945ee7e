#!/usr/bin/env python3
"""The live page of `scenarioc serve` in headless Chromium, over its DevTools
protocol. The train source is changed on disk three ways, in place, by a
rename over it and by delete-then-create, and each time the page must show
the change (a station's mark moves; a fault appears in the panel and the
banner, then clears) at the zoom the reader chose, with the object under the
pointer still hovered. A click on a diagnostic shows its metre; a file gone
for good is shown missing and followed when back; "#m=12345" opens the page
there. No script error may reach the console.

    tests/serve/live_page.py SCENARIOC WORK_FOLDER
Exits 77 (skipped) when chromium is not installed.
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_process import TRAIN, Server, check, finish, make_sources  # noqa: E402

if not shutil.which("chromium"):
    print("SKIPPED: chromium is not installed (apt-get install chromium, or scripts/setup.sh)")
    sys.exit(77)

from devtools import Browser  # noqa: E402



VIEW = "JSON.stringify(routeViewer.view())"
VERSION = "+(document.body.dataset.version || 0)"
STATION = """(function () {
  var p = Array.prototype.filter.call(document.querySelectorAll('#stations .platform'),
      function (e) { return (e.dataset.info || '').indexOf('PONTE GALERIA') >= 0; })[0];
  return p ? (+p.dataset.m0 + +p.dataset.m1) / 2 : null; })()"""
BANNER = "!!document.querySelector('#plot svg #status-banner')"
ERRORS = "document.querySelectorAll('#fault-list .fault.error').length"
TIP = "document.getElementById('tip').hidden ? '' : document.getElementById('tip').textContent"


def centre_of(browser, selector):
    box = browser.evaluate("(function () { var r = document.querySelector(%r)"
                           ".getBoundingClientRect(); return [r.left + r.width / 2, "
                           "r.top + r.height / 2]; })()" % selector)
    return box[0], box[1]


def save(path, text, how):
    """Writes `text` to `path` as an editor would: in place, by rename, or delete then create."""
    data = text.encode("cp1252")
    if how == "in place":
        with open(path, "r+b") as f:
            f.write(data)
            f.truncate()
    elif how == "rename":
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
    else:
        os.remove(path)
        time.sleep(0.03)
        with open(path, "wb") as f:
            f.write(data)


def main():
    scenarioc, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    folder = os.path.join(work, "scenario")
    make_sources(scenarioc, folder)
    train = os.path.join(folder, TRAIN)
    with open(train, "rb") as f:
        given = f.read().decode("cp1252")
    signal_line = next(l for l in given.split("\r\n") if l.startswith("segnale,    1500,"))
    moved = given.replace("stazione,   11000,", "stazione,   11500,")
    faulty = given.replace(signal_line, signal_line + "\r\n" + signal_line)
    assert moved != given and faulty != given

    server = Server(scenarioc, folder)
    browser = Browser(window=(1240, 2400))
    try:
        browser.open(server.url)
        check(browser.wait_for("document.body.dataset.live === 'ready' && %s >= 1 && "
                               "!!document.querySelector('#plot svg')" % VERSION),
              "the page opens with the scenario drawn")
        check(browser.evaluate(STATION) == 11000, "PONTE GALERIA's platform stands around 11000 m")
        check(browser.evaluate("document.getElementById('fault-count').textContent")
              == "0 errors, 0 warnings", "the panel counts no fault")
        check(browser.evaluate("!!document.querySelector('#plot svg #height')"),
              "the height profile is drawn")

        # Zoom in over the tracks, then rest the pointer on ROMA OSTIENSE's platform.
        x, y = centre_of(browser, "#height-frame")
        for _ in range(6):
            browser.wheel(x, y, -100)
        view = browser.evaluate(VIEW)
        check(browser.evaluate("routeViewer.view().to - routeViewer.view().from") < 20000,
              "the wheel zooms in (%s)" % view)
        browser.evaluate("routeViewer.openAt(27000)")
        view = browser.evaluate(VIEW)
        # The height profile gives the height at the metre under the pointer.
        hx, hy = centre_of(browser, "#height-frame")
        browser.move(hx, hy)
        height = browser.evaluate(TIP)
        # Around metre 27000, and between the heights at the stretch's ends.
        check(browser.evaluate("""(function (t) {
  var f = /^height at (\\d+) m: (-?[\\d.]+) m\\nheight (-?[\\d.]+) to (-?[\\d.]+) m, gradient -?\\d+ per mille/
      .exec(t);
  return !!f && Math.abs(f[1] - 27000) < 50 && /_linea\\.txt:\\d+/.test(t) &&
      +f[2] >= Math.min(f[3], f[4]) && +f[2] <= Math.max(f[3], f[4]); })(%s)""" % TIP),
              "hovering the height profile gives the height at that metre (%r)" % height[:60])
        px, py = centre_of(browser, "#stations .platform:nth-of-type(7)")
        browser.move(px, py)
        hovered = browser.evaluate(TIP)
        check("ROMA OSTIENSE" in hovered, "hovering shows the platform (%r)" % hovered[:40])

        for how, text, expect, what in (
                ("in place", moved, STATION + " === 11500", "the station moves to 11500 m"),
                ("rename", faulty, "%s && %s > 0" % (BANNER, ERRORS),
                 "the fault shows in the banner and the panel"),
                ("delete then create", given, "!%s && %s === 0 && %s === 11000" % (BANNER, ERRORS, STATION),
                 "the fault clears and the station is back at 11000 m")):
            version = browser.evaluate(VERSION)
            start = time.monotonic()
            save(train, text, how)
            shown = browser.wait_for("%s > %d && (%s)" % (VERSION, version, expect))
            took = time.monotonic() - start
            check(shown, "saved %s: %s (%.0f ms)" % (how, what, took * 1000))
            check(browser.evaluate(VIEW) == view, "saved %s: the view is kept" % how)
            check("ROMA OSTIENSE" in browser.evaluate(TIP),
                  "saved %s: the platform under the pointer is still hovered" % how)
            check(browser.evaluate("/updated \\d/.test(document.getElementById('updated').textContent)"),
                  "saved %s: the time of the update is shown" % how)
            if how == "rename":
                count = browser.evaluate("document.getElementById('fault-count').textContent")
                check(count.startswith("1 error") and "status 16" in count,
                      "the panel's header counts the fault (%r)" % count)
                text_shown = browser.evaluate("document.querySelector('#fault-list .fault pre').textContent")
                check(TRAIN in text_shown and "error:" in text_shown and "\n^" in text_shown,
                      "the panel shows file:line:col, the line and a caret (%r)" % text_shown[:80])
                # A click on it shows its metre.
                browser.move(5, 5)
                fx, fy = centre_of(browser, "#fault-list .fault.error")
                browser.click(fx, fy)
                at = browser.wait_for("routeViewer.view().from <= 1500 && routeViewer.view().to >= 1500 "
                                      "&& location.hash === '#m=1500' && %s" % VIEW)
                check(bool(at), "a click on the fault shows metre 1500 (%s)" % at)
                browser.evaluate("routeViewer.openAt(27000)")
                browser.move(px, py)

        # Gone for good: shown missing; back: followed.
        os.remove(train)
        check(browser.wait_for("!document.getElementById('notice').hidden && "
                               "document.getElementById('notice').textContent.indexOf('Missing') === 0"),
              "a train source gone for good is shown missing")
        with open(train, "wb") as f:
            f.write(moved.encode("cp1252"))
        check(browser.wait_for("document.getElementById('notice').hidden && %s === 11500" % STATION),
              "when it is back, the page follows")

        browser.open(server.url + "#m=12345")
        check(browser.wait_for("document.body.dataset.live === 'ready' && %s >= 1 && "
                               "routeViewer.view().from === 11345 && routeViewer.view().to === 13345"
                               % VERSION),
              "#m=12345 opens the page around metre 12,345 (%s)" % browser.evaluate(VIEW))
        check(not browser.errors, "no script error or console warning (%s)" % browser.errors[:3])
    finally:
        browser.close()
        code = server.stop()
    check(code == 0, "the server ends cleanly (%s)" % code)
    return finish("serve: the live page passed every check")


if __name__ == "__main__":
    sys.exit(main())
