// Warnings found from the finished record of what was read: entries that
// compile but whose order, extent or values the passes change in silence (a
// speed listed out of order, a tunnel that covers no cell, a signal time that
// is dropped). They never change the model. Each family lives in a file of
// its own in this folder (entry_view.h lists them).
#pragma once

#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/source_record.h"
#include "model/scenario.h"

namespace compiler {

// The warnings about the entries of `record` and the model, as the passes
// left them.
// `found` is what the compile reported so far: an entry at which an
// error stands is not looked at again.
// `line_text` and `train_text` are the sources as the passes read them.
std::vector<Diagnostic> entry_warnings(const SourceRecord& record, const model::Scenario& model,
                                       const std::vector<Diagnostic>& found,
                                       std::string_view line_text, std::string_view train_text);

}  // namespace compiler
