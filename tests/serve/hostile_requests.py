#!/usr/bin/env python3
"""`scenarioc serve` against hostile requests, over raw sockets: a foreign Host
is refused (403), any method but GET too (405), no path reaches a file, an
over-long URL or header is refused, a flood of connections leaves it
answering, it sends no CORS header, writes nothing in its folder and ends
cleanly on SIGTERM and SIGINT.

    tests/serve/hostile_requests.py SCENARIOC WORK_FOLDER
"""
import os
import shutil
import signal
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_process import (check, finish, LINE, TRAIN, Server, folder_state,  # noqa: E402
                           make_sources, wait_until)



def exchange(port, raw, timeout=5.0):
    """Sends `raw` bytes; returns (status or None when closed unanswered, headers, body)."""
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    try:
        try:
            s.sendall(raw)
        except (BrokenPipeError, ConnectionResetError):
            pass
        data = b""
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
                head, sep, body = data.partition(b"\r\n\r\n")
                if sep:
                    for line in head.split(b"\r\n")[1:]:
                        if line.lower().startswith(b"content-length:"):
                            if len(body) >= int(line.split(b":")[1]):
                                raise StopIteration
        except StopIteration:
            pass
        except (ConnectionResetError, socket.timeout):
            pass
    finally:
        s.close()
    if not data.startswith(b"HTTP/1.1 "):
        return None, {}, b""
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        headers[name.strip().lower().decode()] = value.strip().decode()
    return int(lines[0].split()[1]), headers, body


def get(port, target, host=None, method="GET", extra=b""):
    host = host if host is not None else "127.0.0.1:%d" % port
    raw = ("%s %s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n" % (method, target, host)).encode()
    return exchange(port, raw + extra + b"\r\n")


def main():
    scenarioc, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    folder = os.path.join(work, "scenario")
    make_sources(scenarioc, folder)
    before = folder_state(folder)
    with open(os.path.join(folder, TRAIN), "rb") as f:
        secret = f.read()[:60]

    server = Server(scenarioc, folder)
    port = server.port
    try:
        status, headers, page = get(port, "/")
        check(status == 200 and b"id=\"fault-list\"" in page, "the page loads (%s)" % status)
        check(not any(h.startswith("access-control-") for h in headers), "no CORS header on the page")
        status, headers, _ = get(port, "/state", extra=b"Origin: http://attacker.example\r\n")
        check(status == 200 and not any(h.startswith("access-control-") for h in headers),
              "no CORS header on the state, even for a request with an Origin")

        for host in ("attacker.example:%d" % port, "attacker.example", "127.0.0.1",
                     "localhost:%d" % (port + 1 if port < 65535 else port - 1), ""):
            status, _, body = get(port, "/state", host=host)
            check(status == 403 and b"segnale" not in body, "Host %r gets 403 (%s)" % (host, status))
        status, _, _ = get(port, "/state", host="localhost:%d" % port)
        check(status == 200, "Host localhost:PORT is answered (%s)" % status)

        status, headers, _ = exchange(port, ("POST / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                                             "Content-Length: 5\r\n\r\nhello" % port).encode())
        check(status == 405 and headers.get("allow") == "GET", "POST gets 405 (%s)" % status)
        for method in ("PUT", "DELETE", "OPTIONS", "HEAD"):
            status, _, _ = get(port, "/state", method=method)
            check(status == 405, "%s gets 405 (%s)" % (method, status))
        status, _, _ = exchange(port, ("GET /state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                                       "Content-Length: 5\r\n\r\nhello" % port).encode())
        check(status == 400, "a GET with a body is refused (%s)" % status)

        for target in ("/../" + TRAIN, "/..%2f" + TRAIN.replace(" ", "%20"), "/%2e%2e/%2e%2e/etc/passwd",
                       "/" + TRAIN.replace(" ", "%20"), "/" + LINE.replace(" ", "%20"),
                       "/state%00", "/%00", "/state/../state%00.txt", "/../../../../etc/passwd",
                       "/?file=" + TRAIN.replace(" ", "%20")):
            status, _, body = get(port, target)
            check(status in (400, 404) and secret not in body and b"root:" not in body,
                  "%s serves nothing (%s)" % (target, status))

        status, _, _ = get(port, "/" + "a" * 2000)
        check(status == 414, "a 2,000-byte URL is refused (%s)" % status)
        status, _, _ = get(port, "/" + "a" * 100000)
        check(status in (431, None), "a 100,000-byte URL is refused (%s)" % status)
        many = b"".join(b"X-Filler-%d: %s\r\n" % (i, b"y" * 100) for i in range(200))
        status, _, _ = get(port, "/", extra=many)
        check(status in (431, None), "200 headers of 100 bytes are refused (%s)" % status)

        # Event streams are bounded: 16 open, a 17th is refused; once they
        # close, a new one is taken.
        def open_stream():
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(b"GET /events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % port)
            head = b""
            while b"\r\n\r\n" not in head:
                chunk = s.recv(4096)
                if not chunk:
                    break
                head += chunk
            return s, head
        streams = [open_stream() for _ in range(16)]
        check(all(h.startswith(b"HTTP/1.1 200") and b"text/event-stream" in h for _, h in streams),
              "16 event streams are served")
        extra, head = open_stream()
        check(head.startswith(b"HTTP/1.1 503"), "a 17th event stream is refused (%r)" % head[:20])
        extra.close()
        for s, _ in streams:
            s.close()
        def served():
            s, head = open_stream()
            s.close()
            return head.startswith(b"HTTP/1.1 200")
        again = wait_until(served, timeout=10)
        check(again, "once they close, a new event stream is served")

        # A flood: 200 connections at once. Closed again, the page loads at
        # once; held open and silent, they are let go and the page loads.
        flood = []
        for _ in range(200):
            try:
                flood.append(socket.create_connection(("127.0.0.1", port), timeout=5))
            except OSError:
                pass
        check(len(flood) == 200, "200 connections opened (%d)" % len(flood))
        # The first to connect hold the server's slots; they stay silent.
        for s in flood[100:]:
            s.close()
        half_open = flood[:100]
        status = wait_until(lambda: get(port, "/")[0] == 200, timeout=30, every=0.5)
        check(status, "the page loads while the first 100 connections stay open and silent")
        for s in half_open:
            s.close()
        status, _, page = get(port, "/")
        check(status == 200 and b"fault-list" in page, "the page loads after the flood (%s)" % status)
    finally:
        code = server.stop(signal.SIGTERM)
    check(code == 0, "SIGTERM ends it with status 0 (%s)" % code)
    check(folder_state(folder) == before, "nothing in the folder was written, renamed or deleted")

    # --open hands the URL to xdg-open (here a stand-in that writes it down)
    # and answers even while the opener has not returned.
    bin_folder = os.path.join(work, "bin")
    os.makedirs(bin_folder)
    opened = os.path.join(work, "opened.txt")
    with open(os.path.join(bin_folder, "xdg-open"), "w") as f:
        f.write("#!/bin/sh\nprintf '%%s' \"$1\" > '%s'\nsleep 3\n" % opened)
    os.chmod(os.path.join(bin_folder, "xdg-open"), 0o755)
    env = dict(os.environ, PATH=bin_folder + os.pathsep + os.environ["PATH"])
    server = Server(scenarioc, folder, "--open", env=env)
    check(wait_until(lambda: os.path.exists(opened) and open(opened).read() == server.url),
          "--open hands the page's URL to xdg-open")
    check(get(server.port, "/")[0] == 200, "it answers while the opener has not returned")
    code = server.stop(signal.SIGINT)
    check(code == 0, "Ctrl-C (SIGINT) ends it with status 0 (%s)" % code)

    return finish("serve: all hostile-request checks passed")


if __name__ == "__main__":
    sys.exit(main())
