# The start every strace check shares: the programs of BUILD (default build),
# strace itself, and a scratch folder `work` removed on exit. Sourced from the
# project's root.
build=${BUILD:-build}
source scripts/lib/installer_files.sh
exe_name=fiumicino_roma_3291
exe="$build/installer/$exe_name"
scenarioc="$build/tools/scenarioc"
command -v strace >/dev/null || { echo "FAIL: strace is not installed"; exit 1; }

# need_programs PROGRAM...: stops the check when one is not built.
need_programs() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "FAIL: no $program (build it first)"; exit 1; }
  done
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
