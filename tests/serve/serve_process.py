"""Starting and ending `scenarioc serve` for the checks, with the standard library only."""
import os
import signal
import subprocess
import time
import urllib.parse

SCENARIO = ["--scenario", "Fiumicino Aeroporto_Roma", "--train", "3291"]
LINE = "Fiumicino Aeroporto_Roma_linea.txt"
TRAIN = "Fiumicino Aeroporto_Roma_3291-.txt"


def make_sources(scenarioc, folder):
    os.makedirs(folder, exist_ok=True)
    subprocess.run([scenarioc, "sources", folder], check=True, stdout=subprocess.DEVNULL)


class Server:
    """`scenarioc serve FOLDER`: its URL is the first line it prints."""

    def __init__(self, scenarioc, folder, *extra, env=None):
        self.process = subprocess.Popen(
            [scenarioc, "serve", folder, *SCENARIO, *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("http://127.0.0.1:"):
            self.process.kill()
            raise AssertionError("the first line is not the URL: %r (stderr: %s)"
                                 % (self.url, self.process.stderr.read()))
        self.port = urllib.parse.urlparse(self.url).port

    def stop(self, how=signal.SIGTERM, within=5.0):
        """Sends `how`; returns the exit status, or None when it did not end in time."""
        self.process.send_signal(how)
        try:
            return self.process.wait(within)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None


def folder_state(folder):
    """Every file of the folder with its size and modification time."""
    out = {}
    for name in sorted(os.listdir(folder)):
        st = os.stat(os.path.join(folder, name))
        out[name] = (st.st_size, st.st_mtime_ns)
    return out


def wait_until(what, timeout=10.0, every=0.05):
    end = time.monotonic() + timeout
    while True:
        value = what()
        if value or time.monotonic() > end:
            return value
        time.sleep(every)


failures = []


def check(ok, what):
    """Prints one check's outcome; a failed one is remembered for `finish`."""
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
    return ok


def finish(passed):
    """The exit status of a check script: 1 when any check failed."""
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print(passed)
    return 0
