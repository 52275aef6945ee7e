/*
 * Gives the tests the built-in sources as vectors of owned lines, and turns a substring's position
 * in a text into a 0-based line and column.
 */
#include "tests/support/lsp_session.h"

#include "builtin_texts/writers.h"

namespace testing_support {

std::vector<std::string> given_line() {
  const auto lines = builtin_texts::line_source_lines();
  return {lines.begin(), lines.end()};
}
std::vector<std::string> given_train() {
  const auto lines = builtin_texts::train_source_lines();
  return {lines.begin(), lines.end()};
}

// The column counts bytes from just after the last '\n' before the match. For example, "ab\ncd"
// with needle "d" gives (1, 1).
std::pair<int, int> find(const std::string& text, const std::string& needle, bool last) {
  const size_t at = last ? text.rfind(needle) : text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  int line = 0;
  size_t start = 0;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') ++line, start = i + 1;
  return {line, static_cast<int>(at - start)};
}

}  // namespace testing_support
