#include "compiler/checks/entry_checks.h"

#include <algorithm>

#include "compiler/checks/entry_view.h"
#include "compiler/warnings.h"

namespace compiler {
namespace {

// As for the layout warnings: a file that is no source at all would bury
// the first ones.
constexpr size_t kMostWarnings = 50;

// In the order of the sources, at most kMostWarnings a file.
std::vector<Diagnostic> in_source_order(std::vector<Diagnostic> found) {
  std::stable_sort(found.begin(), found.end(), [](const Diagnostic& a, const Diagnostic& b) {
    if (a.at.file != b.at.file) return a.at.file == model::FileKind::kLineSource;
    return a.at.offset < b.at.offset;
  });
  std::vector<Diagnostic> kept;
  size_t in_file = 0;
  for (size_t i = 0; i < found.size(); ++i) {
    in_file = i > 0 && found[i].at.file == found[i - 1].at.file ? in_file + 1 : 1;
    if (in_file <= kMostWarnings) kept.push_back(std::move(found[i]));
    if (in_file == kMostWarnings + 1)
      kept.push_back(warning(found[i].at, "more warnings in this file are not shown"));
  }
  return kept;
}

}  // namespace

std::vector<Diagnostic> entry_warnings(const SourceRecord& record, const model::Scenario& model,
                                       const std::vector<Diagnostic>& found,
                                       std::string_view line_text, std::string_view train_text) {
  const checks::EntryView view(record, model, found, line_text, train_text);
  std::vector<Diagnostic> out;
  // The order of the families is the order of warnings at one place.
  checks::profile_order(view, out);
  checks::progressive_records(view, out);
  checks::curve_order(view, out);
  checks::tunnel_spans(view, out);
  checks::stored_values(view, out);
  checks::lost_cells(view, out);
  checks::line_end(view, out);
  checks::plausible_values(view, out);
  checks::timetable(view, out);
  checks::missing_text(view, out);
  return in_source_order(std::move(out));
}

}  // namespace compiler
