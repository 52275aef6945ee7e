#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy (every finding an error) on
# every C++ source file of the project, as compiled in BUILD (default build;
# configured here with a compilation database when it is not).
#
#   scripts/check_tidy.sh [BUILD] [FILE...]   FILEs alone when given
#
# TIDY_JOBS sets how many files are checked at once (default: every core).
# The compilation database is read from a copy, so that a step configuring
# BUILD meanwhile (CI runs this beside later steps) changes nothing here.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
command -v run-clang-tidy >/dev/null || command -v run-clang-tidy-14 >/dev/null || scripts/setup.sh tidy
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
# Configured only when it has no compilation database yet: nothing of BUILD
# is built or rewritten otherwise. The generated sources (the embedded
# scripts) are left out below, and nothing includes them.
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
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
database=$(mktemp -d)
log="$database/log"
trap 'rm -rf "$database"' EXIT
cp "$build/compile_commands.json" "$database/"
if ! "$runner" -quiet -p "$database" -j "${TIDY_JOBS:-$(nproc)}" "${files[@]/#/$PWD/}" >"$log" 2>&1; then
  grep -E '(error|warning): ' "$log" | sort -u >&2 || cat "$log" >&2
  echo "check_tidy: clang-tidy found the problems above (checks: .clang-tidy)" >&2
  exit 1
fi
echo "check_tidy: ${#files[@]} files pass clang-tidy"
