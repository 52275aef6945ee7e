// The editor's highlighting grammar is written from the grammar table: the
// committed copy must be what the program writes now. What it highlights is
// tested in editors/vscode/test/grammar.
#include "tools/cli/textmate_grammar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(TextMateGrammar, TheCommittedGrammarIsWhatTheTableWrites) {
  const std::string path =
      std::string(PROJECT_SOURCE_DIR) + "/editors/vscode/syntaxes/scenario.tmLanguage.json";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  const std::string committed((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  EXPECT_EQ(committed, tools::cli::textmate_grammar())
      << "run 'scenarioc grammar --textmate > editors/vscode/syntaxes/scenario.tmLanguage.json'";
}

}  // namespace
