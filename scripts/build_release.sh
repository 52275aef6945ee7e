#!/usr/bin/env bash
# Builds the Linux installer and scenarioc for release: optimised and stripped,
# in build-release/. The installer is some thirty times smaller than the one of
# the tests' build, which keeps its debugging symbols, and scenarioc pack of any
# build tree starts from it when it is there (build-release/installer/).
#
#   scripts/build_release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh gui
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIP_EXECUTABLES=ON \
  -DBUILD_TESTS=OFF >/dev/null
cmake --build build-release --target fiumicino_roma_3291 scenarioc
echo "installer: $(pwd)/build-release/installer/fiumicino_roma_3291 ($(stat -c %s build-release/installer/fiumicino_roma_3291) bytes)"
echo "scenarioc: $(pwd)/build-release/tools/scenarioc"
