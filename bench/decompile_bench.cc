// The decompile of the longest line's binary files against the compile that
// made them, each in a process of its own (scripts/bench.sh runs them one at
// a time). The decompile's peak memory includes the compile that makes its
// input; `/usr/bin/time -v scenarioc decompile` gives its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <optional>
#include <string>

#include "bench/scenario_generator.h"
#include "builtin_texts/writers.h"
#include "compiler/compile.h"
#include "job/sources.h"
#include "tools/decompile/decompile.h"

namespace {

double peak_rss_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

compiler::Sources maximum_sources() {
  return job::decoded_sources("/bench", builtin_texts::kScenarioName, builtin_texts::kTrainNumber,
                              bench::maximum_line_source(), bench::maximum_train_source());
}

// The compile of the longest line, its model encoded as the three files.
void BM_CompileMaximumToBytes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    compiler::Sources sources = maximum_sources();
    state.ResumeTiming();
    const compiler::CompileResult result = compiler::compile_sources(std::move(sources));
    std::optional<tools::decompile::BinarySet> files =
        tools::decompile::encode_files(result.model, true);
    if (!result.ok() || !files) {
      state.SkipWithError("the compile failed");
      break;
    }
    benchmark::DoNotOptimize(files);
  }
  state.counters["peak_rss_MiB"] = peak_rss_mib();
}

// The decompile of those files: the plan's curves found metre by metre, the
// trial compiles, and the compile that proves the sources.
void BM_DecompileMaximum(benchmark::State& state) {
  std::optional<tools::decompile::BinarySet> files;
  {
    const compiler::CompileResult result = compiler::compile_sources(maximum_sources());
    files = tools::decompile::encode_files(result.model, true);
  }
  for (auto _ : state) {
    const tools::decompile::Result result = tools::decompile::decompile(
        {builtin_texts::kScenarioName, builtin_texts::kTrainNumber, *files});
    if (!result.exact()) {
      state.SkipWithError("the decompile is not exact");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  state.counters["peak_rss_MiB"] = peak_rss_mib();
}

BENCHMARK(BM_CompileMaximumToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileMaximum)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
