#!/usr/bin/env python3
"""Checks that every relative link in the project's Markdown files resolves.

    scripts/check_links.py [ROOT]

Looks at each *.md file under ROOT (default: the project), leaving out build
folders, node_modules and .git. A link or image "[text](target)" whose target is
not a URL must name a file or folder that exists, relative to the file that
holds it; a "#fragment" on a Markdown target (or alone, for the same file) must
name one of its headings, spelled as GitHub spells heading anchors. Prints each
broken link as "file:line: ..." and exits 1 on any.
"""
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
SKIPPED = {".git", "node_modules"}


def anchors(path, cache={}):
    if path not in cache:
        found = set()
        counts = {}
        in_code = False
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("```"):
                    in_code = not in_code
                if in_code or not line.startswith("#"):
                    continue
                title = line.lstrip("#").strip().lower()
                slug = re.sub(r"[^\w\- ]", "", title).replace(" ", "-")
                n = counts.get(slug, 0)
                counts[slug] = n + 1
                found.add(slug if n == 0 else f"{slug}-{n}")
        cache[path] = found
    return cache[path]


def markdown_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIPPED and not d.startswith("build")]
        for name in files:
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def problems_in(path):
    in_code = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("```"):
                in_code = not in_code
            if in_code:
                continue
            for match in LINK.finditer(line):
                target = match.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue
                file_part, _, fragment = target.partition("#")
                resolved = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
                if not os.path.exists(resolved):
                    yield f"{path}:{number}: '{target}' names no file ({resolved})"
                elif fragment and resolved.endswith(".md") and fragment not in anchors(resolved):
                    yield f"{path}:{number}: '{target}' names no heading of {resolved}"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = [p for path in sorted(markdown_files(root)) for p in problems_in(path)]
    for p in found:
        print(p)
    if found:
        sys.exit(1)
    print("every relative link resolves")


if __name__ == "__main__":
    main()
