/*
 * Builds each edit only when the location lies on a real source line (in_source with a nonzero
 * line) and the field has the needed shape; otherwise it returns nothing. part_of then narrows the
 * field's location to the bytes the edit replaces. Offsets count bytes from the field's start, and
 * the column moves by the same count.
 */
#include "compiler/fixes.h"

#include "compiler/entry_names.h"

namespace compiler {

Location part_of(const Location& at, size_t start, size_t length) {
  Location part = at;
  part.offset += start;
  part.column += static_cast<int>(start);
  part.length = length;
  return part;
}

std::optional<Fix> field_replaced(std::string_view field, const Location& at,
                                  std::string replacement) {
  const size_t first = field.find_first_not_of(" \t");
  // An all-blank field yields nothing. For "  12 ", first is 2 and last is 3, so the two bytes
  // "12" are replaced and the blanks are kept.
  if (!at.in_source || at.line == 0 || first == std::string_view::npos) return std::nullopt;
  const size_t last = field.find_last_not_of(" \t");
  std::string title = "write '" + replacement + "'";
  return Fix{std::move(title), part_of(at, first, last + 1 - first), std::move(replacement)};
}

std::optional<Fix> comma_after_keyword(std::string_view field, const Location& at) {
  const std::string_view words = keyword_words(field);
  // The offset just past the keyword's words, measured inside `field`.
  const size_t end = static_cast<size_t>(words.data() - field.data()) + words.size();
  if (!at.in_source || at.line == 0 || words.empty() || end >= field.size() ||
      (field[end] != ' ' && field[end] != '\t'))
    return std::nullopt;
  const size_t tab = field.find('\t');
  // A tab after the keyword is where its author meant a comma.
  if (tab != std::string_view::npos && tab >= end)
    return Fix{"put a comma after the keyword", part_of(at, tab, 1), ","};
  // With no tab, the comma is inserted with zero length at `end`, and the blank after it stays.
  return Fix{"put a comma after the keyword", part_of(at, end, 0), ","};
}

std::optional<Fix> hash_made_dash(std::string_view field, const Location& at) {
  const size_t hash = field.find('#');
  if (!at.in_source || at.line == 0 || hash == std::string_view::npos) return std::nullopt;
  return Fix{"make it a comment: '-' for '#'", part_of(at, hash, 1), "-"};
}

std::optional<Fix> fraction_dropped(std::string_view text, const Location& at) {
  if (!at.in_source || at.line == 0 || at.offset >= text.size()) return std::nullopt;
  size_t i = at.offset;
  if (text[i] == '-') ++i;
  const size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // Example "12.5": i stops at 2 on '.', end reaches 4, and ".5" is removed, titled "write 12".
  // "12." yields nothing.
  if (i == digits || i >= text.size() || text[i] != '.') return std::nullopt;
  size_t end = i + 1;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == i + 1) return std::nullopt;
  const std::string whole(text.substr(at.offset, i - at.offset));
  return Fix{"write " + whole + ": numbers are whole", part_of(at, i - at.offset, end - i), ""};
}

}  // namespace compiler
