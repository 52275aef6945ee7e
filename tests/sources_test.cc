// `scenarioc sources`: the built-in sources as a starting point.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builtin_texts/writers.h"
#include "model/file_names.h"
#include "model/scenario.h"
#include "platform/mem_env.h"
#include "tests/support/given_scenario.h"
#include "tests/support/tool_folder.h"
#include "tools/cli/exit_status.h"

namespace {

using model::FileKind;
using testing_support::ToolOutcome;

// The two sources exactly as the installer's writers produce them.
std::pair<std::string, std::string> written_by_the_writers(const std::string& scenario,
                                                           const std::string& train) {
  // Both sources are written into an in-memory disk under "/w" and read back at the paths
  // model::file_path gives, so the expected bytes come from the same writers the tool uses. A
  // false return from each writer is taken as success.
  platform::MemEnv env;
  model::Scenario m;
  m.scenario_name = scenario;
  m.train_number = train;
  EXPECT_FALSE(builtin_texts::write_line_source(m, env, "/w"));
  EXPECT_FALSE(builtin_texts::write_train_source(m, env, "/w"));
  return {env.files()[model::file_path("/w", FileKind::kLineSource, m)],
          env.files()[model::file_path("/w", FileKind::kTrainSource, m)]};
}

// The fixture is only a named ToolFolder: the folder, the tool runner and the file helpers used
// below all come from it.
class Sources : public testing_support::ToolFolder {};

TEST_F(Sources, WritesTheBuiltInSourcesByteForByte) {
  // Only the folder is given, so the scenario and train default to kGivenScenario and kGivenTrain,
  // which the comparison below relies on.
  ToolOutcome result = scenarioc({"sources", folder_});
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  EXPECT_EQ(result.err, "");
  // One "wrote" line per file on stdout, the line source before the train source.
  EXPECT_EQ(result.out, "wrote " + path(FileKind::kLineSource) + "\nwrote " +
                            path(FileKind::kTrainSource) + "\n");
  const auto [line, train] =
      written_by_the_writers(testing_support::kGivenScenario, testing_support::kGivenTrain);
  const auto files = snapshot();
  // Exactly two files, so the command leaves nothing else in the folder.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(read(FileKind::kLineSource), line);
  EXPECT_EQ(read(FileKind::kTrainSource), train);
  // Windows-1252 with CR LF, as the compiler reads them.
  EXPECT_EQ(line.substr(0, 31), "stazione di Orte a km 114,300\r\n");
}

TEST_F(Sources, NamesThemAfterScenarioAndTrain) {
  // "Città" becomes one Windows-1252 byte for "à" in the name and in no text.
  ToolOutcome result =
      scenarioc({"sources", folder_, "--scenario", "Linea Città", "--train", "42"});
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  const auto files = snapshot();
  ASSERT_EQ(files.size(), 2u);
  const auto [line, train] = written_by_the_writers("Linea Città", "42");
  EXPECT_EQ(files.at(model::file_name(FileKind::kLineSource, "Linea Città", "42")), line);
  EXPECT_EQ(files.at(model::file_name(FileKind::kTrainSource, "Linea Città", "42")), train);
  // Literal names pin the naming rule itself, NAME_linea.txt and NAME_NUMBER-.txt, not only
  // agreement with model::file_name.
  EXPECT_EQ(files.count("Linea Città_linea.txt"), 1u);
  EXPECT_EQ(files.count("Linea Città_42-.txt"), 1u);

  // What they wrote compiles under those names.
  ToolOutcome check = scenarioc({"check", folder_, "--scenario", "Linea Città", "--train", "42"});
  // The check uses the same names, so it finds and compiles the pair just written.
  EXPECT_EQ(check.out, "no fault (status 0)\n0 errors, 0 warnings\n");
}

TEST_F(Sources, KeepsSourcesThatAreAlreadyThereUnlessForced) {
  // Only the train source is there beforehand, yet the whole command is refused.
  put(model::file_name(FileKind::kTrainSource, testing_support::kGivenScenario,
                       testing_support::kGivenTrain),
      "my edited train source");
  const auto before = snapshot();
  ToolOutcome refused = scenarioc({"sources", folder_});
  EXPECT_EQ(refused.status, tools::cli::kExitPlatform);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "scenarioc: '" + path(FileKind::kTrainSource) +
                             "' already exists; nothing written (--force replaces it)\n");
  // The snapshot is unchanged, so the absent line source was not written either: the refusal is
  // all or nothing.
  EXPECT_EQ(snapshot(), before);

  // With --force the existing train source is replaced by the writer's bytes.
  ToolOutcome forced = scenarioc({"sources", folder_, "--force"});
  EXPECT_EQ(forced.status, tools::cli::kExitOk) << forced.err;
  EXPECT_EQ(
      read(FileKind::kTrainSource),
      written_by_the_writers(testing_support::kGivenScenario, testing_support::kGivenTrain).second);
}

TEST_F(Sources, AMissingFolderIsMade) {
  // Two levels of folder are missing, and both are created.
  const std::string missing = folder_ + "/new scenario/sources";
  ToolOutcome result = scenarioc({"sources", missing});
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  EXPECT_TRUE(std::filesystem::exists(missing + "/Fiumicino Aeroporto_Roma_linea.txt"));
  EXPECT_TRUE(std::filesystem::exists(missing + "/Fiumicino Aeroporto_Roma_3291-.txt"));
}

TEST_F(Sources, AFileInTheWayOfTheFolderIsAFileError) {
  const std::string blocked = folder_ + "/a file";
  // A regular file named "a file" sits where a folder of that name is needed, so the folder cannot
  // be created.
  put("a file", "not a folder");
  ToolOutcome result = scenarioc({"sources", blocked + "/inside"});
  EXPECT_EQ(result.status, tools::cli::kExitPlatform);
  // Only the start of the message is matched, since the text after it is not fixed here.
  EXPECT_NE(result.err.find("cannot create folder '" + blocked + "/inside'"), std::string::npos)
      << result.err;
}

}  // namespace
