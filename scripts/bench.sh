#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs each in a process of its own, so
# that the peak memory figure belongs to that benchmark alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench --target compile_bench check_bench decompile_bench lsp_bench lsp_stdio_bench scenarioc
for b in BM_CompileGiven BM_CompileGivenInMemory BM_RawWriteGiven \
         BM_CompileMaximum BM_CompileMaximumInMemory BM_RawWriteMaximum; do
  build-bench/bench/compile_bench --benchmark_filter="^$b\$" "$@"
done
# check on 2,000, 8,000 and 32,000 warned entries on one line: time, report
# size and peak memory grow linearly.
for n in 2000 8000 32000; do
  build-bench/bench/check_bench --benchmark_filter="^BM_CheckWarnedEntries/$n\$" "$@"
done
# The decompile of the longest line's files against their compile.
for b in BM_CompileMaximumToBytes BM_DecompileMaximum; do
  build-bench/bench/decompile_bench --benchmark_filter="^$b\$" "$@"
done
# The language server: from an edit to the published diagnostics.
for b in BM_LspChangeGiven/real_time BM_LspChangeMaximum/real_time \
         BM_LspChangeMaximumFaulty/real_time; do
  build-bench/bench/lsp_bench --benchmark_filter="^$b\$" "$@"
done
# The language server as an editor drives it: scenarioc lsp over its stdio.
build-bench/bench/lsp_stdio_bench build-bench/tools/scenarioc 20
