#!/usr/bin/env python3
"""Holds the room table of docs/design.md against the room graph the build declares.

    scripts/check_room_map.py build/rooms/graph.txt docs/design.md

graph.txt is written by CMake (cmake/rooms.cmake): one line a room,
"room: used used ...". In design.md's table "The rooms and what each may use",
the first column names the room's folder in backticks and the last one lists,
in backticks, every room it may use ("nothing of the project" for none). Every
declared room must have exactly one row, every row must be a declared room, and
the two lists must be the same. Prints each difference and exits 1 on any.
"""
import re
import sys

HEADING = "## The rooms and what each may use"


def read_graph(path):
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            room, _, uses = line.partition(":")
            graph[room.strip()] = set(uses.split())
    return graph


def room_name(cell):
    return cell.strip().strip("`").rstrip("/")


def read_table(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if HEADING not in text:
        sys.exit(f"{path}: no section '{HEADING}'")
    section = text.split(HEADING, 1)[1].split("\n## ", 1)[0]
    rows = {}
    problems = []
    for line in section.splitlines():
        if not line.startswith("| `"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        room = room_name(cells[0])
        uses = {room_name(u) for u in re.findall(r"`([^`]+)`", cells[-1])}
        if room in rows:
            problems.append(f"{path}: room '{room}' has two rows")
        rows[room] = uses
    return rows, problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    graph = read_graph(sys.argv[1])
    table, problems = read_table(sys.argv[2])
    for room, uses in graph.items():
        if room not in table:
            problems.append(f"room '{room}' is declared but has no row in the table")
            continue
        for extra in sorted(table[room] - uses):
            problems.append(f"room '{room}': the table lets it use '{extra}', the build does not")
        for missing in sorted(uses - table[room]):
            problems.append(f"room '{room}': the build lets it use '{missing}', the table does not say so")
    for room in table:
        if room not in graph:
            problems.append(f"the table has a row for '{room}', which the build does not declare")
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print(f"{len(graph)} rooms: the table and the build agree")


if __name__ == "__main__":
    main()
