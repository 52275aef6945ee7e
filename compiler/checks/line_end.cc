#include "compiler/checks/line_end.h"

#include "compiler/range_rule.h"
#include "compiler/warnings.h"

namespace compiler {

std::optional<Diagnostic> past_line_end(const model::Scenario& model, const SourceEntry& entry,
                                        int margin) {
  const int32_t length = model.service_table[model::kTrainSettingsRecord].end_m;
  if (!entry.position || *entry.position <= length || !model.has_cell_track() ||
      !within_range(model, *entry.position, margin))
    return std::nullopt;
  return warning(entry.fields.empty() ? entry.keyword_at : entry.fields.front(),
                 std::to_string(*entry.position) + " m lies past the end of the line (" +
                     std::to_string(length) + " m); the range rule still accepts it, in the " +
                     "7000 m the simulator runs on beyond the end");
}

}  // namespace compiler
