// Warnings: input that compiles but is almost surely not what its author
// meant. They are found from the compiler's own reading of the sources and
// never change what the compile writes; each says how to fix it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/field_reference.h"
#include "compiler/source_record.h"
#include "model/file_names.h"
#include "model/scenario.h"

namespace compiler {

Diagnostic warning(const Location& at, std::string message);
// The diagnostic with the fix its message names, when there is one.
Diagnostic with_fix(Diagnostic d, std::optional<Fix> fix);

// "stored as X": a value the compiler keeps other than as written, at field
// `n` of the entry.
Diagnostic stored_otherwise(const SourceEntry& entry, int n, const std::string& how);

// The edit distance between `a` and `b` when it is at most `limit`, else
// limit + 1.
size_t edit_distance(std::string_view a, std::string_view b, size_t limit);

}  // namespace compiler
