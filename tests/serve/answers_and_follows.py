#!/usr/bin/env python3
"""`scenarioc serve` answers a request from this machine and follows a changed
file: its first line is the URL, the page and the state load, a foreign Host
is refused, and a station moved in the train source shows in the state. Run
on Linux by ctest and, for scenarioc.exe under Wine, by scripts/ci_windows.sh.

    tests/serve/answers_and_follows.py WORK_FOLDER SCENARIOC [WRAPPER...]
    (the program is run as WRAPPER... SCENARIOC; the folder's sources are made
    by the same program)
"""
import json
import os
import shutil
import subprocess
import sys
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_process import SCENARIO, TRAIN  # noqa: E402


def fail(why):
    print("FAIL " + why)
    sys.exit(1)


def fetch(url, host=None):
    request = urllib.request.Request(url, headers={"Host": host} if host else {})
    try:
        with urllib.request.urlopen(request, timeout=10) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, b""


def main():
    work, program = sys.argv[1], sys.argv[2:]
    program = program[1:] + [program[0]] if len(program) > 1 else program
    shutil.rmtree(work, ignore_errors=True)
    folder = os.path.join(work, "scenario")
    os.makedirs(folder)
    subprocess.run(program + ["sources", folder], check=True, stdout=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL)
    server = subprocess.Popen(program + ["serve", folder] + SCENARIO, stdout=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, text=True)
    try:
        url = server.stdout.readline().strip()
        if not url.startswith("http://127.0.0.1:"):
            fail("the first line is no local URL: %r" % url)
        print("ok   listens at " + url)
        status, page = fetch(url)
        if status != 200 or b"fault-list" not in page:
            fail("the page did not load (%s)" % status)
        status, _ = fetch(url + "state", host="attacker.example")
        if status != 403:
            fail("a foreign Host got %s, not 403" % status)
        status, body = fetch(url + "state")
        state = json.loads(body)
        if status != 200 or state["state"]["status"] != 0:
            fail("the state did not load (%s)" % status)
        print("ok   the page and the state load; a foreign Host gets 403")
        train = os.path.join(folder, TRAIN)
        text = open(train, "rb").read()
        moved = text.replace(b"stazione,   11000,", b"stazione,   11500,")
        with open(train + ".tmp", "wb") as f:
            f.write(moved)
        os.replace(train + ".tmp", train)
        end = time.monotonic() + 20
        while time.monotonic() < end:
            now = json.loads(fetch(url + "state")[1])
            if now["version"] > state["version"] and "PONTE GALERIA at 11500 m" in now["state"]["svg"]:
                print("ok   the moved station shows in the state after %.1f s"
                      % (20 - (end - time.monotonic())))
                break
            time.sleep(0.1)
        else:
            fail("the change did not show within 20 s")
    finally:
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
    print("serve answers and follows a changed file")


if __name__ == "__main__":
    main()
