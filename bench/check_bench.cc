// `scenarioc check` on a source whose many warned entries share one line: the
// report must grow with the number of entries, never with the number of
// entries times the length of the line they stand on. Each size runs in a
// process of its own (scripts/bench.sh), so that its peak memory is its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <ostream>
#include <streambuf>
#include <string>

#include "bench/scenario_generator.h"
#include "builtin_texts/writers.h"
#include "compiler/compile.h"
#include "job/sources.h"
#include "tools/cli/check.h"

namespace {

// Counts what is written and keeps none of it, as a terminal would.
class CountingBuffer final : public std::streambuf {
 public:
  size_t bytes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++bytes;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<size_t>(n);
    return n;
  }
};

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The built-in line source with `entries` warned entries on one line before
// its closing "[fine]": each a gradient whose keyword field starts with '#',
// which is no comment, at its own metre.
std::string warned_line_source(int entries) {
  std::string source = bench::given_line_source();
  std::string line;
  for (int i = 0; i < entries; ++i) line += "#pendenza, " + std::to_string(1000 + i) + ", 0, ";
  const size_t end = source.rfind("[fine]");
  source.insert(end, line + "\r\n");
  return source;
}

void BM_CheckWarnedEntries(benchmark::State& state) {
  const std::string line = warned_line_source(static_cast<int>(state.range(0)));
  const std::string train = bench::given_train_source();
  size_t report_bytes = 0, warnings = 0;
  for (auto _ : state) {
    compiler::CompileOptions options;
    options.every_fault = true;
    options.keep_track_plan = false;
    const compiler::CompileResult result =
        compiler::compile_sources(job::decoded_sources("/bench", builtin_texts::kScenarioName,
                                                       builtin_texts::kTrainNumber, line, train),
                                  options);
    CountingBuffer counted;
    std::ostream out(&counted);
    tools::cli::write_report_text(out, result);
    report_bytes = counted.bytes;
    warnings = tools::cli::warning_count(result);
  }
  state.counters["source_bytes"] = static_cast<double>(line.size());
  state.counters["warnings"] = static_cast<double>(warnings);
  state.counters["report_bytes"] = static_cast<double>(report_bytes);
  state.counters["peak_rss_MiB"] = peak_rss_kib() / 1024.0;
}

}  // namespace

BENCHMARK(BM_CheckWarnedEntries)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
