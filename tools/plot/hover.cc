/*
 * Builds the hover texts for the plot's objects. When `compiled_` is set, it asks the compiler's
 * record which entry claimed a cell or wrote a service record, and shows that entry's keyword, its
 * values by field name and its file:line. Without it, or for an object no entry claimed, the text
 * comes from the model's own cell or record through the present helpers. Stretches have no owner
 * in the record, so they take the entry of that kind whose position lies nearest the hovered
 * metre.
 */
#include "tools/plot/hover.h"

#include <cmath>

#include "compiler/field_reference.h"
#include "tools/present/cell.h"
#include "tools/present/place.h"
#include "tools/present/record.h"

namespace tools::plot {
namespace {

using compiler::SourceRecord;
using present::cell_span_text;
using present::position_text;

// A text field of an entry: the station's name, the board's text.
bool is_text_field(const compiler::FieldReference& f) {
  // Text fields get their value from the entry's name, not from its numbers.
  return f.name == "NAME" || f.name == "text";
}

}  // namespace

std::string Hover::entry_text(int index) const {
  const compiler::SourceEntry& e = compiled_->record.entry(index);
  const compiler::KeywordReference& ref = compiler::reference_for(e.kind);
  std::string values;
  // Stops at the shorter of the reference's and the entry's field lists. A numeric field whose
  // number is missing prints 0.
  for (size_t i = 0; i < ref.fields.size() && i < e.fields.size(); ++i) {
    const compiler::FieldReference& f = ref.fields[i];
    if (!values.empty()) values += ", ";
    values += std::string(f.name) + " ";
    if (is_text_field(f)) {
      values += e.name;
    } else {
      values += std::to_string(i < e.numbers.size() ? e.numbers[i] : 0);
      if (!f.unit.empty()) values += " " + std::string(f.unit);
    }
  }
  const compiler::Location& at = e.keyword_at;
  // The last line is the source location, "file:line".
  return e.keyword + ": " + values + "\n" +
         model::file_name(at.file, model_.scenario_name, model_.train_number) + ":" +
         std::to_string(at.line);
}

std::string Hover::cell(size_t index, const std::string& what) const {
  // Without a compile result every lookup yields kNone, so the cell's own values are shown.
  const int owner =
      compiled_ ? compiled_->record.cell_owner(static_cast<int64_t>(index)) : SourceRecord::kNone;
  if (owner != SourceRecord::kNone) return what + "\n" + entry_text(owner);
  // A cell past the track has no values to show, so only `what` remains.
  if (index >= model_.cell_track.size()) return what;
  return what + "\n" + cell_span_text(static_cast<int64_t>(index)) + ": " +
         present::cell_text(present::describe_cell(model_.cell_track[index], index));
}

std::string station_place(const model::Scenario& m, int record) {
  const int32_t metres = m.service_table[static_cast<size_t>(record)].position_m;
  const std::optional<int64_t> cell = present::station_cell(m.cell_track, record);
  return cell ? position_text(metres, *cell) : std::to_string(metres) + " m";
}

std::string Hover::place(size_t index) const {
  const auto cell = static_cast<int64_t>(index);
  const int owner = compiled_ ? compiled_->record.cell_owner(cell) : SourceRecord::kNone;
  if (owner != SourceRecord::kNone) {
    const compiler::SourceEntry& e = compiled_->record.entry(owner);
    // Other cells of the entry (a slowdown's end and boards) stand where
    // no metre of its own puts them.
    if (compiler::entry_cell(e) == cell) return position_text(*e.position, cell);
  }
  return cell_span_text(cell);
}

bool Hover::cell_is(size_t index, compiler::EntryKind kind) const {
  const int owner =
      compiled_ ? compiled_->record.cell_owner(static_cast<int64_t>(index)) : SourceRecord::kNone;
  // `compiled_` is dereferenced only when an owner was found, and an owner is found only when
  // `compiled_` is set.
  return owner != SourceRecord::kNone && compiled_->record.entry(owner).kind == kind;
}

std::string Hover::record(int index, const std::string& what) const {
  const int owner = compiled_ ? compiled_->record.record_owner(index) : SourceRecord::kNone;
  if (owner != SourceRecord::kNone) return what + "\n" + entry_text(owner);
  return what + "\n" + present::record_text(model_.service_table, index);
}

int Hover::nearest_entry(compiler::EntryKind kind, double metre, double within) const {
  if (!compiled_) return SourceRecord::kNone;
  int best = SourceRecord::kNone;
  // Starting at `within` lets an entry exactly that far away still win. With within 50, an entry
  // at 1000 and metre 1050 give distance 50, which is accepted.
  double best_distance = within;
  const auto& entries = compiled_->record.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const compiler::SourceEntry& e = entries[i];
    // Entries without a position cannot be measured against a metre and are skipped.
    if (e.kind != kind || !e.position) continue;
    const double distance = std::fabs(*e.position - metre);
    // The later of two equally near entries is the one whose value stands.
    if (distance <= best_distance) best = static_cast<int>(i), best_distance = distance;
  }
  return best;
}

std::string Hover::stretch(compiler::EntryKind kind, double metre, double within,
                           const std::string& what) const {
  const int entry = nearest_entry(kind, metre, within);
  // With no entry in range, the hover text is just `what`.
  return entry == SourceRecord::kNone ? what : what + "\n" + entry_text(entry);
}

}  // namespace tools::plot
