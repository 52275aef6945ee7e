/*
 * Answers the questions the warning families ask of the record. It tells whether an entry was read
 * whole and is free of errors, which entries of a kind qualify, whether any error stands, and
 * whether the train source was read at all.
 */
#include "compiler/checks/entry_view.h"

#include <algorithm>

#include "compiler/field_reference.h"

namespace compiler::checks {

bool EntryView::usable(const SourceEntry& e) const {
  const size_t wanted = reference_for(e.kind).fields.size();
  if (e.fields.size() < wanted || e.numbers.size() < wanted) return false;
  const size_t from = e.keyword_at.offset;
  const size_t to = e.fields.back().offset + e.fields.back().length;
  for (const Diagnostic& d : found_) {
    if (d.severity != Diagnostic::Severity::kError || !d.at.in_source || d.at.line == 0 ||
        d.at.file != e.keyword_at.file)
      continue;
    if (d.at.offset >= from && d.at.offset <= to) return false;
  }
  return true;
}

std::vector<int> EntryView::of_kind(EntryKind kind) const {
  std::vector<int> found;
  for (int i = 0; i < count(); ++i)
    if (entry(i).kind == kind && usable(entry(i))) found.push_back(i);
  return found;
}

bool EntryView::has_error() const {
  return std::any_of(found_.begin(), found_.end(), [](const Diagnostic& d) {
    return d.severity == Diagnostic::Severity::kError;
  });
}

bool EntryView::train_source_read() const {
  for (const SourceEntry& e : record_.entries())
    if (e.keyword_at.file == model::FileKind::kTrainSource) return true;
  return false;
}

std::string keyword_of(EntryKind kind) { return keyword_text(reference_for(kind)); }

}  // namespace compiler::checks
