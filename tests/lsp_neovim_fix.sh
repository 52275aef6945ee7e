#!/usr/bin/env bash
# A quick fix in a real editor: headless Neovim, configured from
# editors/neovim, opens a train source whose speed is written "80.5",
# applies the fix the server offers and sees the diagnostic clear.
#   tests/lsp_neovim_fix.sh SCENARIOC
# Exits 77 (skipped) only when nvim is not installed (scripts/setup.sh
# installs it).
set -euo pipefail
scenarioc="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v nvim >/dev/null; then
  echo "SKIPPED: nvim is not installed (apt-get install neovim, or scripts/setup.sh)"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$scenarioc" sources "$work" >/dev/null
train="$work/Fiumicino Aeroporto_Roma_3291-.txt"
sed -i 's/^velocita,   10400,    80\r$/velocita,   10400,    80.5\r/' "$train"
line=$(grep -n '^velocita,   10400,    80.5' "$train" | cut -d: -f1)
if [ -z "$line" ]; then
  echo "FAIL: the built-in train source has no speed of 80 km/h at 10400 m"
  exit 1
fi
mkdir "$work/bin"
ln -s "$scenarioc" "$work/bin/scenarioc"

status=0
PATH="$work/bin:$PATH" LSP_EDITORS="$here/../editors/neovim" LSP_TRAIN_SOURCE="$train" \
  LSP_FAULT_LINE=$((line - 1)) LSP_FIXED_LINE="velocita,   10400,    80" \
  timeout 60 nvim --headless --clean -n -i NONE --cmd 'let g:do_filetype_lua = 1' \
  -c "luafile $here/lsp_neovim_fix.lua" </dev/null || status=$?
echo
if [ "$status" -ne 0 ]; then
  echo "FAIL: the Neovim quick fix check ended with status $status"
  exit 1
fi
echo "PASS: Neovim applies the quick fix and the fault clears"
