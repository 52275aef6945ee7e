/*
 * Builds test sources from the built-in line and train texts: entries can be put before the
 * closing [fine] line, or one line can be swapped by its prefix, and the lines are then joined
 * with CR LF or written through an Env.
 */
#include "tests/support/scenario_sources.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "builtin_texts/line_block.h"
#include "builtin_texts/writers.h"

namespace testing_support {
namespace {

// Copies the source and inserts the entries, in their given order, just before its first [fine]
// line; a source without such a line throws std::logic_error.
std::vector<std::string> with_before_end(std::span<const std::string_view> source,
                                         std::initializer_list<std::string_view> entries) {
  std::vector<std::string> lines(source.begin(), source.end());
  auto end = std::find(lines.begin(), lines.end(), "[fine]");
  if (end == lines.end()) throw std::logic_error("the source has no [fine] line");
  lines.insert(end, entries.begin(), entries.end());
  return lines;
}

}  // namespace

std::vector<std::string> line_source_with(std::initializer_list<std::string_view> entries) {
  return with_before_end(builtin_texts::line_source_lines(), entries);
}

std::vector<std::string> train_source_with(std::initializer_list<std::string_view> entries) {
  return with_before_end(builtin_texts::train_source_lines(), entries);
}

// Takes the lines by value and returns the changed copy. The prefix must start exactly one line:
// none, or two or more, throw std::logic_error, so a prefix too short to be unique is caught and
// no other line is changed.
std::vector<std::string> replacing(std::vector<std::string> lines, std::string_view prefix,
                                   std::string_view line) {
  auto starts = [&](const std::string& l) { return l.rfind(prefix, 0) == 0; };
  auto it = std::find_if(lines.begin(), lines.end(), starts);
  if (it == lines.end() || std::find_if(it + 1, lines.end(), starts) != lines.end())
    throw std::logic_error("no single line starts with '" + std::string(prefix) + "'");
  *it = line;
  return lines;
}

std::string source_text(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last one included, ends in CR LF, so the lines "a" and "b" give "a\r\nb\r\n".
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

platform::Status write_source(platform::Env& env, const std::string& path,
                              const std::vector<std::string>& lines) {
  // The views point into lines, which the caller keeps alive for the whole write.
  std::vector<std::string_view> views(lines.begin(), lines.end());
  return builtin_texts::write_lines(env, path, views);
}

}  // namespace testing_support
