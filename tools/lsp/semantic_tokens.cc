/*
 * Turns the compiler's record of one compile into protocol semantic tokens for one file. tokens_of
 * makes a token for each entry keyword, entry field and comment in that file, trims each to its
 * line, sorts them by offset and drops any that overlap a token already kept. semantic_tokens then
 * keeps the tokens that overlap the requested span and encodes each as five integers relative to
 * the previous token's start. The TokenType values must stay in the same order as the legend's
 * tokenTypes, because the client reads the type as an index into that list.
 */
#include "tools/lsp/semantic_tokens.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tools::lsp {
namespace {

using compiler::Location;
using compiler::SourceEntry;
using model::FileKind;
using nlohmann::json;

// Indices into the legend.
enum TokenType : int { kKeyword = 0, kNumber = 1, kComment = 2, kString = 3 };
// Bit 0 of the modifier mask, matching the legend's only modifier; it is set on an entry's keyword
// when compiler::meant_as_comment holds for that entry.
constexpr int kReadAsEntry = 1 << 0;

struct Token {
  size_t offset;
  size_t length;
  int type;
  int modifiers;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool whole_number(std::string_view s) {
  // A leading minus is skipped, so "-12" is a number, while "-" and the empty string are not.
  size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  if (i >= s.size()) return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The field's bytes without the blanks around them and without the line
// break a field at a line's end may carry; nothing for an empty field.
std::optional<Token> token_of(std::string_view text, const Location& at, int modifiers = 0,
                              std::optional<int> type = std::nullopt) {
  if (!at.in_source || at.line == 0 || at.offset >= text.size()) return std::nullopt;
  size_t start = at.offset;
  size_t end = std::min(text.size(), at.offset + at.length);
  // The field is cut at the first CR or LF from its start, so a token never spans two lines;
  // semantic_tokens relies on this when it takes the length from character positions.
  const size_t line_end = text.find_first_of("\r\n", start);
  if (line_end != std::string_view::npos) end = std::min(end, line_end);
  while (start < end && is_blank(text[start])) ++start;
  while (end > start && is_blank(text[end - 1])) --end;
  if (end == start) return std::nullopt;
  const std::string_view field = text.substr(start, end - start);
  // An explicit type wins; otherwise the trimmed text is a number when whole_number accepts it,
  // and a string in every other case.
  return Token{start, end - start, type.value_or(whole_number(field) ? kNumber : kString),
               modifiers};
}

std::vector<Token> tokens_of(const compiler::SourceRecord& record, std::string_view text,
                             FileKind file) {
  std::vector<Token> tokens;
  auto add = [&](std::optional<Token> t) {
    if (t) tokens.push_back(*t);
  };
  for (const SourceEntry& e : record.entries()) {
    if (e.keyword_at.file != file) continue;
    // The fields of an entry whose keyword lies in another file are skipped along with it, even
    // the fields that lie in this file.
    add(token_of(text, e.keyword_at, compiler::meant_as_comment(e) ? kReadAsEntry : 0, kKeyword));
    for (const Location& f : e.fields)
      if (f.file == file) add(token_of(text, f));
  }
  for (const Location& c : record.comments())
    if (c.file == file) add(token_of(text, c, 0, kComment));
  // In order and apart, as the protocol wants them; an entry passed over
  // after a fault may be read again from one of its fields.
  std::stable_sort(tokens.begin(), tokens.end(),
                   [](const Token& a, const Token& b) { return a.offset < b.offset; });
  // A token starting before the end of the last kept one is dropped: with [4,10) kept, a token at
  // 8 goes and one at 10 stays. On equal offsets the stable sort keeps the one added first, so
  // keywords win over fields and entries win over comments.
  std::vector<Token> apart;
  for (const Token& t : tokens)
    if (apart.empty() || t.offset >= apart.back().offset + apart.back().length) apart.push_back(t);
  return apart;
}

}  // namespace

json semantic_tokens_legend() {
  return {{"tokenTypes", {"keyword", "number", "comment", "string"}},
          {"tokenModifiers", {"readAsEntry"}}};
}

json semantic_tokens(const Locator& locator, FileKind file, std::optional<TokenRange> range) {
  const std::string_view text = locator.compile().text(file);
  // Without a range, every token of the file is sent.
  size_t from = 0, to = text.size();
  if (range) {
    from = locator.offset(file, range->from);
    to = locator.offset(file, range->to);
  }
  json data = json::array();
  Position previous;
  for (const Token& t : tokens_of(locator.compile().result.record, text, file)) {
    // A token that only partly overlaps [from, to) is still sent whole.
    if (t.offset + t.length <= from || t.offset >= to) continue;
    const Position start = locator.position(file, t.offset);
    const Position end = locator.position(file, t.offset + t.length);
    // The five numbers are line delta, start character (a delta on the same line, absolute
    // otherwise), length, type and modifiers. For example, with the previous token at (3,4), a
    // token at (3,10) of length 5 gives 0, 6, 5.
    data.push_back(start.line - previous.line);
    data.push_back(start.line == previous.line ? start.character - previous.character
                                               : start.character);
    data.push_back(end.character - start.character);
    data.push_back(t.type);
    data.push_back(t.modifiers);
    previous = start;
  }
  return {{"data", std::move(data)}};
}

}  // namespace tools::lsp
