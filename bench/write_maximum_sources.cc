// Writes the generated sources of the longest line (1000000 m) into a
// folder, as the installer writes its own (Windows-1252), under the built-in
// scenario's names: for the benchmarks that drive a real program on them
// (scripts/bench_serve.py).
//   write_maximum_sources FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/scenario_generator.h"
#include "builtin_texts/writers.h"
#include "model/file_names.h"
#include "platform/cp1252.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_maximum_sources FOLDER\n");
    return 2;
  }
  const struct {
    model::FileKind kind;
    std::string text;
  } sources[] = {{model::FileKind::kLineSource, bench::maximum_line_source()},
                 {model::FileKind::kTrainSource, bench::maximum_train_source()}};
  for (const auto& s : sources) {
    std::string bytes;
    if (platform::Status status = platform::to_cp1252(s.text, &bytes)) {
      std::fprintf(stderr, "%s\n", status->message().c_str());
      return 2;
    }
    const std::string path = model::file_path(argv[1], s.kind, builtin_texts::kScenarioName,
                                              builtin_texts::kTrainNumber);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
      return 2;
    }
  }
  return 0;
}
