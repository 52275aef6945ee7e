#!/usr/bin/env bash
# The route viewer in a real browser. Headless Chromium opens, from disk and
# with every host name unresolvable, the page `scenarioc plot -o FILE.html`
# writes for the built-in scenario and for a faulty one, and:
#   - no console message may appear (an uncaught error, a resource the page
#     tried to load);
#   - the viewer's script must have run to its end (data-viewer="ready");
#   - with "#selftest" the page zooms, pans and hovers a signal itself, and
#     must report data-selftest="passed";
#   - the faulty scenario's page must show its banner;
#   - with tests/route_viewer_labels.js loaded after the viewer, no station or
#     board name may overlap another or the line's start or end mark, as the
#     browser draws them, at the whole line, zoomed in, panned and zoomed out;
#     on the built-in scenario and on one whose stations crowd both ends.
# Each check is first run on a copy of the page with a deliberate fault (a
# script error; names moved onto each other), and must fail there: a check
# that sees nothing never passes.
#
#   tests/route_viewer.sh SCENARIOC OUT [--screenshots]
# The pages (and with --screenshots, PNGs of them) land in OUT. Exits 77
# (skipped) only when chromium is not installed (scripts/setup.sh installs it).
set -euo pipefail
scenarioc="$(realpath "$1")"
out=$2
screenshots=${3:-}
if ! command -v chromium >/dev/null; then
  echo "SKIPPED: chromium is not installed (apt-get install chromium, or scripts/setup.sh)"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out/given" "$out/faulty"
out=$(cd "$out" && pwd)

scenario=(--scenario "Fiumicino Aeroporto_Roma" --train 3291)
"$scenarioc" sources "$out/given" >/dev/null
"$scenarioc" plot "$out/given" "${scenario[@]}" -o "$out/viewer.html" >/dev/null
# A second signal on the cell of the first: status 16, drawn under a banner.
"$scenarioc" sources "$out/faulty" >/dev/null
train="$out/faulty/Fiumicino Aeroporto_Roma_3291-.txt"
sed -i 's/^\(segnale,    1500,.*\)\r$/\1\r\n\1\r/' "$train"
"$scenarioc" plot "$out/faulty" "${scenario[@]}" -o "$out/faulty.html" >/dev/null 2>&1
sed 's/<script>/<script>no_such_function();/' "$out/viewer.html" >"$out/broken.html"

# Stations crowding the line's start and its end, as close as the format
# lets them stand (350 m between 100 m platforms): thirteen 450 m apart from
# metre 100, twelve up to the end at 35000 m, and name boards among
# them (the built-in ones stay, through the middle); no signals, whose cells
# the stations' markers would take.
mkdir -p "$out/dense"
"$scenarioc" sources "$out/dense" >/dev/null
awk -v RS='\r\n' -v ORS='\r\n' '
  /^stazione,/ {
    if (done++) next
    for (i = 0; i < 25; ++i) {
      at = i < 13 ? 100 + i * 450 : 35000 - (24 - i) * 450
      printf "stazione, %6d, 12,  100,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, STAZIONE %02d%s", at, i + 1, ORS
    }
    next
  }
  /^segnale,/ { next }
  { print }
' "$out/dense/Fiumicino Aeroporto_Roma_3291-.txt" >"$out/dense/train" &&
  mv "$out/dense/train" "$out/dense/Fiumicino Aeroporto_Roma_3291-.txt"
awk -v RS='\r\n' -v ORS='\r\n' '
  /^cartello_indicatore,/ && !done++ {
    for (at = 300; at <= 1500; at += 300) printf "cartello_indicatore,  %d,   (CARTELLO)(%d)%s", at, at, ORS
    for (at = 33600; at <= 34800; at += 300) printf "cartello_indicatore,  %d,   (CARTELLO)(%d)%s", at, at, ORS
  }
  { print }
' "$out/dense/Fiumicino Aeroporto_Roma_linea.txt" >"$out/dense/line" &&
  mv "$out/dense/line" "$out/dense/Fiumicino Aeroporto_Roma_linea.txt"
"$scenarioc" check "$out/dense" "${scenario[@]}" >"$out/dense.check" 2>&1 || {
  echo "FAIL dense: the crowded scenario does not compile"
  cat "$out/dense.check"
  exit 1
}
"$scenarioc" plot "$out/dense" "${scenario[@]}" -o "$out/dense.html" >"$out/dense.out" 2>&1 || {
  echo "FAIL dense: scenarioc plot failed"
  cat "$out/dense.out"
  exit 1
}
# The measuring script after the viewer's; and a copy whose plan names are
# all moved onto the first, which the measure must catch.
labels_script=$(dirname "$0")/route_viewer_labels.js
with_labels_check() {
  sed '/^<\/body>/,$d' "$1"
  [ -z "${2:-}" ] || printf '<script>%s</script>\n' "$2"
  printf '<script>\n'
  cat "$labels_script"
  printf '</script>\n</body>\n</html>\n'
}
with_labels_check "$out/viewer.html" >"$out/viewer-labels.html"
with_labels_check "$out/dense.html" >"$out/dense-labels.html"
with_labels_check "$out/viewer.html" "document.querySelectorAll('#plan-stations text').forEach(function (t) {
  t.setAttribute('x', 300); t.setAttribute('y', 120); });" >"$out/piled-labels.html"

browser() {
  timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --hide-scrollbars \
    --host-resolver-rules="MAP * ~NOTFOUND" --user-data-dir="$out/profile" \
    --enable-logging=stderr --v=0 "$@"
}

# check_page NAME URL TEXT: the DOM after the scripts ran must hold TEXT, and
# the browser must have logged no console message.
check_page() {
  local name=$1 url=$2 want=$3
  if ! browser --dump-dom "$url" >"$out/$name.dom" 2>"$out/$name.log"; then
    echo "FAIL $name: chromium failed (see $out/$name.log)"
    return 1
  fi
  if grep ':CONSOLE' "$out/$name.log"; then
    echo "FAIL $name: the page wrote to the console"
    return 1
  fi
  if ! grep -q "$want" "$out/$name.dom"; then
    echo "FAIL $name: the page does not hold $want"
    return 1
  fi
  echo "ok   $name"
}

if check_page broken "file://$out/broken.html" 'data-viewer="ready"' >/dev/null; then
  echo "FAIL: the check passes a page with a script error"
  exit 1
fi
echo "ok   a page with a script error is caught"
if ! check_page piled-labels "file://$out/piled-labels.html" \
  '<body[^>]* data-labels="failed: [^"]*overlaps' >/dev/null; then
  echo "FAIL: the label check does not tell names piled on each other"
  exit 1
fi
echo "ok   names piled on each other are caught"

status=0
check_page viewer "file://$out/viewer.html" 'data-viewer="ready"' || status=1
check_page selftest "file://$out/viewer.html#selftest" 'data-selftest="passed"' || status=1
check_page faulty "file://$out/faulty.html" 'id="status-banner"' || status=1
check_page faulty-ready "file://$out/faulty.html" 'data-viewer="ready"' || status=1
for page in viewer dense; do
  if ! check_page "$page-labels" "file://$out/$page-labels.html" '<body[^>]* data-labels="passed"'; then
    grep -o 'data-labels="[^"]*"' "$out/$page-labels.dom" | head -c 2000
    echo
    status=1
  fi
done

shoot() {
  browser --screenshot="$out/$1.png" --window-size=1240,1000 "file://$out/$2" 2>/dev/null
  if [ ! -s "$out/$1.png" ]; then
    echo "FAIL: no screenshot $out/$1.png"
    status=1
  fi
}
if [ "$screenshots" = --screenshots ]; then
  shoot viewer viewer.html
  shoot zoomed "viewer.html#selftest"
  shoot faulty faulty.html
  shoot dense dense.html
fi
[ "$status" -eq 0 ] && echo "route viewer: all checks passed; pages in $out"
exit "$status"
