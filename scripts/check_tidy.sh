#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy (every finding an error) on
# every C++ source file of the project, as compiled in BUILD (default build;
# configured here with a compilation database when it is not).
#
#   scripts/check_tidy.sh [BUILD] [FILE...]   FILEs alone when given
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
command -v run-clang-tidy >/dev/null || command -v run-clang-tidy-14 >/dev/null || scripts/setup.sh tidy
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
cmake -S . -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# Generated sources (the embedded viewer script) must exist for their users to parse.
cmake --build "$build" --target scenarioc_plot >/dev/null
if [ $# -gt 0 ]; then
  files=("$@")
else
  # Every project source the build compiles (generated ones left out).
  mapfile -t files < <(python3 -c '
import json, os, sys
root = os.getcwd() + "/"
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and not path[len(root):].startswith("build") and path not in seen:
        seen.add(path)
        print(path[len(root):])
' "$build/compile_commands.json")
fi
log=$(mktemp)
if ! "$runner" -quiet -p "$build" -j "$(nproc)" "${files[@]/#/$PWD/}" >"$log" 2>&1; then
  grep -E '(error|warning): ' "$log" | sort -u >&2 || cat "$log" >&2
  echo "check_tidy: clang-tidy found the problems above (checks: .clang-tidy)" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
echo "check_tidy: ${#files[@]} files pass clang-tidy"
