// Entries past the end of the line that the range rule still accepts. A
// length left over from a draft puts many entries there at once, so this is
// told once, at the length, with a note at each entry past it.
#include <algorithm>
#include <string>

#include "compiler/checks/entry_view.h"
#include "compiler/range_rule.h"
#include "compiler/warnings.h"

namespace compiler::checks {
namespace {

// Notes beyond these would bury the rest of the report.
constexpr size_t kMostNotes = 20;

}  // namespace

void line_end(const EntryView& view, std::vector<Diagnostic>& out) {
  const model::Scenario& model = view.model();
  if (!model.has_cell_track()) return;
  const int32_t length = model.service_table[model::kTrainSettingsRecord].end_m;
  std::vector<const SourceEntry*> past;
  const SourceEntry* length_entry = nullptr;
  for (const SourceEntry& e : view.record().entries()) {
    if (e.kind == EntryKind::kLineLength && !e.fields.empty()) length_entry = &e;
    const int margin = e.kind == EntryKind::kStation ? kStationRangeMargin : kRangeMargin;
    if (e.position && *e.position > length && within_range(model, *e.position, margin))
      past.push_back(&e);
  }
  if (past.empty()) return;
  int32_t furthest = 0;
  for (const SourceEntry* e : past) furthest = std::max(furthest, *e->position);
  const Location at = length_entry ? length_entry->fields.front()
                                   : Location::whole_file(model::FileKind::kLineSource);
  const bool one = past.size() == 1;
  const std::string what = one ? "an entry lies past its end, at " + metres(furthest)
                               : std::to_string(past.size()) +
                                     " entries lie past its end, the furthest at " +
                                     metres(furthest);
  Diagnostic d = warning(at, "the line is " + metres(length) + " long, but " + what +
                                 ": the range rule still accepts " + (one ? "it" : "them") +
                                 ", in the 7000 m the simulator runs on beyond the end; if the "
                                 "line runs that far, make its length " +
                                 std::to_string(furthest) + " or more");
  for (size_t i = 0; i < past.size() && i < kMostNotes; ++i) {
    const SourceEntry& e = *past[i];
    d.notes.push_back({e.fields.empty() ? e.keyword_at : e.fields.front(),
                       describe(e) + " lies past the end of the line"});
  }
  if (past.size() > kMostNotes)
    d.notes.push_back({{}, std::to_string(past.size() - kMostNotes) + " more lie past it"});
  out.push_back(std::move(d));
}

}  // namespace compiler::checks
