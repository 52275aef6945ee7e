/*
 * Gives EntryPass its two helpers and the two ways an entry's pass stops. abort_with builds the
 * fault diagnostic at a field of the entry the cursor stands on, records any position as the error
 * position and fails the compile state. out_of_range uses it for the out-of-range status, then
 * returns the end-of-pass outcome instead.
 */
#include "compiler/entry_pass.h"

#include "compiler/fault.h"
#include "compiler/fault_notes.h"
#include "compiler/warnings.h"
#include "model/status_codes.h"

namespace compiler {
namespace {

// A refusal points at the entry's first field, which holds its position.
constexpr int kPositionField = 1;

}  // namespace

// Writes into the record's entry under the cursor, so the cursor must stand on an entry.
void EntryPass::set_position(int32_t p) { state.record.entry(cursor.entry()).position = p; }

void EntryPass::warn_stored(int n, const std::string& how) {
  state.diagnostics.push_back(stored_otherwise(state.record.entry(cursor.entry()), n, how));
}

PassOutcome abort_with(EntryPass& pass, int32_t code, std::optional<int32_t> position, int field,
                       std::vector<Note> notes) {
  Diagnostic d = fault_diagnostic(code, position, pass.field(field));
  d.notes = std::move(notes);
  // The error position is set only when a position is given, and before fail takes the diagnostic.
  if (position) pass.state.error_position = *position;
  pass.state.fail(std::move(d));
  return PassOutcome::kAbort;
}

PassOutcome out_of_range(EntryPass& pass, int32_t p, Note why) {
  // The outcome abort_with returns is dropped: the refusal ends the pass as if the file had ended,
  // not as an abort.
  abort_with(pass, model::status::kOutOfRange, p, kPositionField, {std::move(why)});
  return PassOutcome::kEndOfPass;
}

// The note comes from range_note for the model and this margin.
PassOutcome out_of_range(EntryPass& pass, int32_t p, int margin) {
  return out_of_range(pass, p, range_note(pass.model, margin));
}

}  // namespace compiler
