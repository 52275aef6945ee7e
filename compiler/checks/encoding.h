// The encoding of a source as a whole.
#pragma once

#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "model/file_names.h"

namespace compiler {

// A byte order mark or byte pairs that look like UTF-8 in a file that must
// be Windows-1252.
std::vector<Diagnostic> encoding_warnings(std::string_view bytes, model::FileKind file);

}  // namespace compiler
