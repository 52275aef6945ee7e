/*
 * Turns a SourceDraft into source text: head lines, then "[generale]" with its general entries,
 * then each section's header and entries, every line ending in CR LF. Inside a section, keywords
 * are padded to the widest keyword and each number column is right-aligned to its widest value.
 */
#include "tools/decompile/source_layout.h"

#include <algorithm>

namespace tools::decompile {
namespace {

void add_line(std::string* text, const std::string& line) {
  *text += line;
  *text += "\r\n";
}

// The lines of one section, each value column as wide as its widest value.
void render_section(const Section& section, std::string* text) {
  add_line(text, section.header);
  std::vector<size_t> widths;
  size_t keyword_width = 0;
  for (const Entry& e : section.entries) {
    keyword_width = std::max(keyword_width, e.keyword.size());
    // A trailing text is left out of the widths, so a long name never widens the number columns.
    const size_t columns = e.values.size() - (e.ends_with_text ? 1 : 0);
    if (widths.size() < columns) widths.resize(columns, 0);
    for (size_t i = 0; i < columns; ++i) widths[i] = std::max(widths[i], e.values[i].size());
  }
  for (const Entry& e : section.entries) {
    std::string line = e.keyword + ",";
    line.append(keyword_width - e.keyword.size(), ' ');
    const size_t columns = e.values.size() - (e.ends_with_text ? 1 : 0);
    for (size_t i = 0; i < columns; ++i) {
      if (i > 0) line += ",";
      // At least two spaces precede each value: a column 3 wide holding "50" gets three.
      line.append(2 + widths[i] - e.values[i].size(), ' ');
      line += e.values[i];
    }
    // A text follows its comma after a single space, unpadded.
    if (e.ends_with_text) line += (columns > 0 ? ", " : " ") + e.values.back();
    add_line(text, line);
  }
}

}  // namespace

std::string render_general_entry(const Entry& entry) {
  std::string line = entry.keyword + ",";
  for (size_t i = 0; i < entry.values.size(); ++i)
    line += (i == 0 ? "    " : ", ") + entry.values[i];
  return line;
}

std::string render(const SourceDraft& draft) {
  std::string text;
  for (const std::string& line : draft.head) add_line(&text, line);
  add_line(&text, "[generale]");
  for (const Entry& e : draft.general) add_line(&text, render_general_entry(e));
  for (const Section& s : draft.sections) render_section(s, &text);
  return text;
}

}  // namespace tools::decompile
