#!/usr/bin/env bash
# The installer and `scenarioc compile` as real processes, with each open,
# read and stat of the run failing in turn (strace injects the failure),
# from the dynamic loader's first open to the program's last stat. After
# each run either:
#  - status 0, and every file the run wrote holds the reference's bytes; or
#  - another status, a message on stderr, and each binary file absent or
#    holding the reference's bytes: never other bytes behind a success, and
#    never a silent failure.
# A run never reads a text converter from the system: the executables ask
# for no iconv function and a clean run opens no converter module.
# Of a long run of calls of one kind (the installer reading its own
# executable) the first 60 fail one by one, then one in ten and the last.
# Usage: scripts/load_faults.sh; BUILD=build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/strace_checks.sh
need_programs "$exe" "$scenarioc"
failures=0
runs=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for program in "$exe" "$scenarioc"; do
  # Read whole first: a broken pipe under pipefail would hide a match.
  undefined="$(nm -D --undefined-only "$program")"
  if grep -qw 'iconv_open\|iconv' <<<"$undefined"; then
    fail "$program asks the system for iconv"
  fi
done

binaries=("Fiumicino Aeroporto_Roma_linea.dat" "Fiumicino Aeroporto_Roma_3291.sim"
  "Fiumicino Aeroporto_Roma_3291.dat")

# fresh_folder PROGRAM: an empty folder to run PROGRAM in (the installer
# beside its files, scenarioc's sources written by `scenarioc sources`).
fresh_folder() {
  rm -rf "$work/run"
  mkdir "$work/run"
  if [ "$1" = installer ]; then
    cp "$exe" "$work/run/"
  else
    "$scenarioc" sources "$work/run" >/dev/null
  fi
}

command_of() {
  if [ "$1" = installer ]; then
    echo "$work/run/$exe_name"
  else
    echo "$scenarioc compile $work/run"
  fi
}

# The reference: what a clean run of each program leaves.
for program in installer scenarioc; do
  fresh_folder "$program"
  # shellcheck disable=SC2046
  env -u DISPLAY strace -f -qq -o "$work/trace" -e trace=%file $(command_of "$program") >/dev/null
  if grep -i 'gconv\|iconv\|charset\.alias' "$work/trace"; then
    fail "a clean run of $program opens a converter module"
  fi
  rm -rf "$work/reference-$program"
  cp -r "$work/run" "$work/reference-$program"
done

# check_run PROGRAM STATUS NAME: what a faulted run may leave.
check_run() {
  local program="$1" status="$2" name="$3" f files
  if [ "$program" = installer ]; then
    files=("${INSTALLER_FILES[@]}")
  else
    files=("${binaries[@]}")
  fi
  if [ "$status" -eq 0 ]; then
    for f in "${files[@]}"; do
      cmp -s "$work/run/$f" "$work/reference-$program/$f" ||
        { fail "$name: status 0, and '$f' is not the reference's"; return; }
    done
    return
  fi
  [ -s "$work/err" ] || { fail "$name: status $status without a word"; return; }
  if grep -q "Errore n\. 101" "$work/err" "$work/out"; then
    fail "$name: a failed call read as a missing source: $(head -c 300 "$work/err")"
  fi
  for f in "${binaries[@]}"; do
    if [ -e "$work/run/$f" ] && ! cmp -s "$work/run/$f" "$work/reference-$program/$f"; then
      fail "$name: status $status, and '$f' holds other bytes than the reference's"
    fi
  done
}

for program in installer scenarioc; do
  for fault in openat:EACCES openat:EMFILE read:EIO newfstatat:EACCES statx:EACCES; do
    syscall=${fault%%:*}
    error=${fault#*:}
    fresh_folder "$program"
    # shellcheck disable=SC2046
    env -u DISPLAY strace -f -qq -o "$work/trace" -e trace="$syscall" \
      $(command_of "$program") >/dev/null 2>&1 || true
    calls=$(grep -c "$syscall(" "$work/trace" || true)
    # Every call, but of a long run of calls (the reads of the installer's
    # own executable, 64 KiB at a time) the first 60 and then one in ten.
    for n in $(seq "$calls"); do
      [ "$n" -le 60 ] || [ $((n % 10)) -eq 0 ] || [ "$n" -eq "$calls" ] || continue
      runs=$((runs + 1))
      fresh_folder "$program"
      status=0
      # shellcheck disable=SC2046
      env -u DISPLAY strace -f -qq -o /dev/null -e trace="$syscall" \
        -e inject="$syscall:error=$error:when=$n" $(command_of "$program") \
        >"$work/out" 2>"$work/err" || status=$?
      check_run "$program" "$status" "$program, $syscall call $n of $calls failing with $error"
    done
  done
done

if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures problems in $runs runs"
  exit 1
fi
echo "ok: $runs runs, each open, read and stat failing in turn: the reference's bytes or a loud failure"
