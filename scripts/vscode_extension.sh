#!/usr/bin/env bash
# The VS Code extension (editors/vscode): its dependencies from the
# committed lock file, the TypeScript build, the unit tests of what it makes
# of scenarioc's output, the highlighting grammar's tests (on fixtures, and
# on the built-in sources against the language server's semantic tokens
# when build/scenarioc is built), and the .vsix it packs, checked to be a zip that holds the manifest, the grammar and the
# compiled client.
#   scripts/vscode_extension.sh [OUT_DIR]      (the .vsix is left in OUT_DIR)
# Without node and npm it says that the step is skipped, and why, and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/vscode}")"
for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: the VS Code extension is not built: '$tool' is not installed" \
      "(scripts/setup.sh installs node and npm)"
    exit 0
  fi
done

cd editors/vscode
npm ci --no-audit --no-fund --loglevel=error
npm run --silent build
npm run --silent test:unit
npm run --silent test:grammar
# The grammar against what the compiler reads of the built-in sources.
scenarioc="../../build/tools/scenarioc"
if [ -x "$scenarioc" ]; then
  node test/builtin_sources.js "$scenarioc"
else
  echo "SKIPPED: the grammar on the built-in sources: build/tools/scenarioc is not built (scripts/test.sh)"
fi
mkdir -p "$out"
vsix="$out/scenarioc.vsix"
rm -f "$vsix"
npx --no-install vsce package --skip-license --allow-missing-repository -o "$vsix"

# A .vsix is a zip: the manifest, the extension's package.json, the grammar
# and the compiled client, with the language client it runs on.
python3 - "$vsix" <<'PY'
import json, sys, zipfile
path = sys.argv[1]
if not zipfile.is_zipfile(path):
    sys.exit(f"FAIL: {path} is not a zip")
with zipfile.ZipFile(path) as z:
    names = set(z.namelist())
    wanted = ["extension.vsixmanifest", "[Content_Types].xml", "extension/package.json",
              "extension/syntaxes/scenario.tmLanguage.json", "extension/out/extension.js",
              "extension/out/cli.js", "extension/language-configuration.json",
              "extension/node_modules/vscode-languageclient/package.json"]
    missing = [n for n in wanted if n not in names]
    if missing:
        sys.exit(f"FAIL: {path} lacks {missing}")
    unwanted = [n for n in names if n.startswith("extension/src/") or "/out/test/" in n]
    if unwanted:
        sys.exit(f"FAIL: {path} holds sources or tests: {unwanted[:5]}")
    manifest = json.loads(z.read("extension/package.json"))
    if manifest["contributes"]["grammars"][0]["path"] != "./syntaxes/scenario.tmLanguage.json":
        sys.exit("FAIL: the manifest names another grammar")
    json.loads(z.read("extension/syntaxes/scenario.tmLanguage.json"))
print(f"PASS: {path} holds the manifest, the grammar and the compiled client ({len(names)} files)")
PY

# The client as packed loads with the modules packed beside it: unpacked
# alone, with a stand-in for the 'vscode' module only VS Code provides.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$vsix" "$unpacked"
mkdir -p "$unpacked/extension/node_modules/vscode"
echo 'module.exports = new Proxy({}, { get: () => class {} });' \
  >"$unpacked/extension/node_modules/vscode/index.js"
node -e '
  const extension = require(process.argv[1]);
  if (typeof extension.activate !== "function") throw new Error("no activate");
  console.log("PASS: the packed client loads with its dependencies");
' "$unpacked/extension/out/extension.js"
