// Entries past the end of the line that the range rule still accepts.
#pragma once

#include <optional>

#include "compiler/diagnostic.h"
#include "compiler/source_record.h"
#include "model/scenario.h"

namespace compiler {

// An entry placed past the end of the line, which the range rule (with its
// margin) still accepts.
std::optional<Diagnostic> past_line_end(const model::Scenario& model, const SourceEntry& entry,
                                        int margin);

}  // namespace compiler
