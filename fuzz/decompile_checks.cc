#include "fuzz/decompile_checks.h"

#include <string_view>

#include "builtin_texts/writers.h"
#include "compiler/compile.h"
#include "fuzz/bounded_numbers.h"
#include "fuzz/require.h"
#include "job/sources.h"
#include "tools/decompile/decompile.h"

namespace fuzz {
namespace {

constexpr char kFolder[] = "/f";

// `plan` asks the compile to build the line geometry file too.
compiler::CompileResult compile(std::string_view line, std::string_view train, bool plan) {
  compiler::CompileOptions options;
  options.build_line_file = plan;
  return compiler::compile_sources(job::decoded_sources(kFolder, builtin_texts::kScenarioName,
                                                        builtin_texts::kTrainNumber, line, train),
                                   options);
}

// The decompile's sources, which are UTF-8 text, compiled.
compiler::CompileResult compile_text(const std::string& line, const std::string& train, bool plan) {
  // The empty raw sources are replaced by text sources, since the recovered sources are UTF-8
  // text, not the raw bytes decoded_sources expects.
  compiler::Sources sources = job::decoded_sources(kFolder, builtin_texts::kScenarioName,
                                                   builtin_texts::kTrainNumber, "", "");
  sources.line = compiler::text_source(line, model::FileKind::kLineSource);
  sources.train = compiler::text_source(train, model::FileKind::kTrainSource);
  compiler::CompileOptions options;
  options.build_line_file = plan;
  return compiler::compile_sources(std::move(sources), options);
}

// A result claimed exact must compile back to `files`; one that is not must
// say why, and a refusal of the files must name the file.
std::string check_result(const tools::decompile::BinarySet& files) {
  const tools::decompile::Result result = tools::decompile::decompile(
      {builtin_texts::kScenarioName, builtin_texts::kTrainNumber, files});
  if (!result.failure.empty()) {
    REQUIRE(result.failure.find(builtin_texts::kScenarioName) == 0);
    return {};
  }
  REQUIRE(!result.line_source.empty() && !result.train_source.empty());
  if (!result.exact()) {
    REQUIRE(!result.unreproducible.empty());
    return {};
  }
  // The geometry file is rebuilt only when the input files had one, so the geometry comparison
  // below compares like with like.
  const compiler::CompileResult again =
      compile_text(result.line_source, result.train_source, files.line_geometry.has_value());
  REQUIRE(again.writable());
  const std::optional<tools::decompile::BinarySet> recompiled =
      tools::decompile::encode_files(again.model, files.line_geometry.has_value());
  REQUIRE(recompiled.has_value());
  REQUIRE(recompiled->line_geometry == files.line_geometry);
  REQUIRE(recompiled->service == files.service);
  REQUIRE(recompiled->cells == files.cells);
  return {};
}

}  // namespace

std::string check_decompile(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  const uint8_t flags = data[0];
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  if (flags & 1) {
    if (input.size() < 5) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    // Little-endian sizes: bytes 00 01 00 give a geometry size of 256; three bytes allow up to
    // 16,777,215.
    const size_t geometry_size = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
    const size_t service_size = bytes[3] | bytes[4] << 8;
    input.remove_prefix(5);
    // Clamps to what is left, so a short input yields shorter pieces instead of a failure.
    const auto take = [&input](size_t n) {
      const std::string_view piece = input.substr(0, n);
      input.remove_prefix(piece.size());
      return std::string(piece);
    };
    tools::decompile::BinarySet files;
    const std::string geometry = take(geometry_size);
    // The geometry bytes are taken even when bit 1 is clear, so the service piece always starts
    // after them.
    if (flags & 2) files.line_geometry = geometry;
    files.service = take(service_size);
    files.cells = std::string(input);
    return check_result(files);
  }
  const size_t split = input.find('\0');
  std::string_view line = input.substr(0, split);
  std::string bounded;
  if (!keeps_long_numbers(flags)) {
    bounded = bounded_numbers(line);
    line = bounded;
  }
  const std::string_view train =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  // Bit 1 has the opposite sense here: clear means build the plan, while on the binary path set
  // means a geometry file is present.
  const bool plan = (flags & 2) == 0;
  const compiler::CompileResult compiled = compile(line, train, plan);
  // A compile that writes no files leaves nothing to round-trip, so the input passes.
  if (!compiled.writable()) return {};
  const std::optional<tools::decompile::BinarySet> files =
      tools::decompile::encode_files(compiled.model, plan);
  if (!files) return {};
  return check_result(*files);
}

}  // namespace fuzz
