// The sources a decompile writes, as entries grouped in sections, and their
// text in the layout of the built-in sources: section headers, one entry per
// line, the numbers of a section right-aligned in columns.
#pragma once

#include <string>
#include <vector>

namespace tools::decompile {

// One line of a source: the keyword field and the fields after it, each
// already written as it must be read back (a number, or a text).
struct Entry {
  std::string keyword;
  std::vector<std::string> values;
  // The last value is a text (a name): it follows its comma after one space
  // and takes no column width.
  bool ends_with_text = false;
};

struct Section {
  std::string header;  // "[curve]"
  std::vector<Entry> entries;
};

struct SourceDraft {
  // Free lines before "[generale]", which the compile passes over: what the
  // sources were recovered from and what was chosen.
  std::vector<std::string> head;
  // The entries after "[generale]" up to the first section header.
  std::vector<Entry> general;
  std::vector<Section> sections;  // the last one is "[fine]"
};

// The source's text (UTF-8, CR LF after every line).
std::string render(const SourceDraft& draft);

// The general part's entries are each written "keyword,    value, value".
std::string render_general_entry(const Entry& entry);

}  // namespace tools::decompile
