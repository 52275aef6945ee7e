// The TextMate grammar that editors highlight the sources with, written from
// the grammar table: each keyword's words and case rule, the section
// headers, whole numbers and comment fields. The editor extension commits
// its output (editors/vscode/syntaxes/), and a test keeps the two in step.
#pragma once

#include <string>

namespace tools::cli {

// The grammar as TextMate JSON, ending in a line break.
std::string textmate_grammar();

}  // namespace tools::cli
