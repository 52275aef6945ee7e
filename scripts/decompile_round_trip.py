#!/usr/bin/env python3
"""The decompile's round trip over randomly mutated built-in scenarios.

For each mutation whose compile writes binary files (any exit status but
" Errore n. "), `scenarioc decompile` recovers sources from those files
into another folder, and their compile must give the same three files byte
for byte. A decompile that refuses (exit status 1) must name what it cannot
reproduce; it is counted with its first reason. Anything else (a crash, a
claim of success whose files differ) is a failure of this script.

    scripts/decompile_round_trip.py SCENARIOC [COUNT] [SEED]

Prints the share that round-trips and the reasons for the rest.
"""
import collections
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_builds import LINE, NAME, TRAIN, mutated_sources  # noqa: E402

BINARIES = (NAME + "_linea.dat", NAME + "_3291.sim", NAME + "_3291.dat")


def run(binary, args):
    return subprocess.run([binary] + args, capture_output=True, timeout=300)


def binaries(folder):
    return {n: open(os.path.join(folder, n), "rb").read()
            for n in BINARIES if os.path.exists(os.path.join(folder, n))}


def reason(stderr):
    """The first thing named as not reproducible, without its numbers."""
    lines = stderr.decode("utf-8", "replace").splitlines()
    for i, line in enumerate(lines):
        if "what cannot be reproduced" in line and i + 1 < len(lines):
            return re.sub(r"-?\d+(\.\d+)?(e-?\d+)?", "N", lines[i + 1].strip())
    return "no reason given"


def main():
    scenarioc = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 29)
    root = tempfile.mkdtemp(prefix="decompile_round_trip_")
    base = os.path.join(root, "base")
    subprocess.run([scenarioc, "sources", base], check=True, capture_output=True)
    line0 = open(os.path.join(base, LINE), "rb").read()
    train0 = open(os.path.join(base, TRAIN), "rb").read()
    compiled = exact = 0
    refused = collections.Counter()
    failures = 0
    for case in range(count):
        line, train = mutated_sources(line0, train0, rng)
        source = os.path.join(root, "source")
        recovered = os.path.join(root, "recovered")
        for folder in (source, recovered):
            shutil.rmtree(folder, ignore_errors=True)
            os.mkdir(folder)
        open(os.path.join(source, LINE), "wb").write(line)
        open(os.path.join(source, TRAIN), "wb").write(train)
        if run(scenarioc, ["compile", source]).returncode not in (0, 1):
            continue
        given = binaries(source)
        if len(given) != 3:
            continue
        compiled += 1
        d = run(scenarioc, ["decompile", source, "--scenario", NAME, "--train", "3291",
                            "-o", recovered])
        problem = None
        if d.returncode == 0:
            c = run(scenarioc, ["compile", recovered])
            if c.returncode not in (0, 1) or binaries(recovered) != given:
                problem = "decompile claimed the same bytes, but its sources give others"
            else:
                exact += 1
        elif d.returncode == 1 and b"what cannot be reproduced" in d.stderr:
            refused[reason(d.stderr)] += 1
        else:
            problem = "decompile exit status %d: %s" % (d.returncode, d.stderr[-400:])
        if problem:
            failures += 1
            keep = os.path.join(root, "failure_%d" % case)
            os.mkdir(keep)
            open(os.path.join(keep, LINE), "wb").write(line)
            open(os.path.join(keep, TRAIN), "wb").write(train)
            print("case %d: %s; sources kept in %s" % (case, problem, keep), file=sys.stderr)
    share = 100.0 * exact / compiled if compiled else 0.0
    print("%d mutated scenarios, %d compiled to binary files, %d (%.1f%%) round-trip byte for "
          "byte, %d refused, %d failures" % (count, compiled, exact, share,
                                               sum(refused.values()), failures))
    for why, n in refused.most_common():
        print("  %5d  %s" % (n, why))
    if failures == 0:
        shutil.rmtree(root)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
