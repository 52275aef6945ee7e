// The field reference rendered for readers: one keyword for a terminal
// (`scenarioc explain`), and the whole table as the Markdown section of
// docs/format.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/field_reference.h"

namespace tools::cli {

// The keyword, what it is, each field with unit, range and use, an example.
std::string explain_text(const compiler::KeywordReference& reference);

// The section headers the formats know, each with its source and what it
// groups (`scenarioc explain headers`).
std::string section_headers_text();

// The limits on positions, each with its metres and the status of an entry
// beyond it (`scenarioc explain limits`).
std::string limits_text();

// Every keyword as Markdown, one table of fields each, then the section
// headers and the limits on positions.
std::string reference_markdown();

}  // namespace tools::cli
