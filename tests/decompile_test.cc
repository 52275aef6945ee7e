// The decompile: sources back from the binary files, whose compile gives
// the same files byte for byte, and a refusal that names what cannot be.
#include "tools/decompile/decompile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compile.h"
#include "model/file_names.h"
#include "tests/support/given_scenario.h"
#include "tests/support/scenario_sources.h"
#include "writers/writers.h"

namespace {

using testing_support::kGivenScenario;
using testing_support::kGivenTrain;
using tools::decompile::BinarySet;

std::vector<std::string> lines(std::span<const std::string_view> views) {
  return {views.begin(), views.end()};
}

compiler::CompileResult compile_texts(const std::string& line, const std::string& train,
                                      bool plan = true) {
  compiler::Sources sources;
  sources.scenario_name = kGivenScenario;
  sources.train_number = kGivenTrain;
  sources.line_source_path = "line";
  sources.train_source_path = "train";
  sources.line = compiler::text_source(line, model::FileKind::kLineSource);
  sources.train = compiler::text_source(train, model::FileKind::kTrainSource);
  compiler::CompileOptions options;
  options.build_line_file = plan;
  return compiler::compile_sources(std::move(sources), options);
}

BinarySet files_of(const std::string& line, const std::string& train, bool plan = true) {
  const compiler::CompileResult compiled = compile_texts(line, train, plan);
  EXPECT_TRUE(compiled.writable()) << compiled.status;
  return *tools::decompile::encode_files(compiled.model, plan);
}

tools::decompile::Result decompile(const BinarySet& files) {
  return tools::decompile::decompile({kGivenScenario, kGivenTrain, files});
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

TEST(Decompile, BuiltInScenarioComesBackByteForByte) {
  const BinarySet files =
      files_of(testing_support::source_text(lines(writers::line_source_lines())),
               testing_support::source_text(lines(writers::train_source_lines())));
  const tools::decompile::Result result = decompile(files);
  ASSERT_TRUE(result.exact()) << result.failure << joined(result.unreproducible);
  std::cout << result.line_source << result.train_source;
  const BinarySet again = files_of(result.line_source, result.train_source);
  EXPECT_TRUE(again.line_geometry == files.line_geometry);
  EXPECT_EQ(again.service, files.service);
  EXPECT_EQ(again.cells, files.cells);
}

}  // namespace
