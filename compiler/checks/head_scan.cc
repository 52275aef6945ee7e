/*
 * Collects, field by field, what stands before the "[generale]" header of a source: fields that
 * match a keyword of this file's kind, kept up to 50, and the one field closest to the header
 * text. `look_at` must see every head field first. Afterwards, `passed_over` turns the kept
 * keyword fields into warnings. `missing_header`, `likest_header` and `likest_header_fix` use the
 * closest field to point at a probable misspelling and to offer replacing it with "[generale]".
 */
#include "compiler/checks/head_scan.h"

#include <algorithm>

#include "compiler/field_reference.h"
#include "compiler/field_text.h"
#include "compiler/fixes.h"
#include "compiler/warnings.h"

namespace compiler {
namespace {

constexpr std::string_view kHeader = "[generale]";
// A field this far from "[generale]" (or holding "general") is taken for a
// slip on it.
constexpr size_t kHeaderSlip = 3;
// No more entries before the header are told than this.
constexpr size_t kMostWarnings = 50;

std::string lower_trimmed(std::string_view text) { return lower_ascii(trimmed_field(text)); }

}  // namespace

void HeadScan::look_at(std::string_view field, const Location& at) {
  const std::string t = lower_trimmed(field);
  // A comment is no near miss, whatever it says.
  if (t.empty() || t[0] == '-') return;
  // A field matching any variant of a keyword of this file's source is kept as a passed-over entry
  // and never becomes a header candidate. A reference with no variants is still tried once, with
  // variant 0.
  for (const KeywordReference& r : keyword_references())
    if (r.file == file_)
      for (size_t v = 0; v < std::max<size_t>(1, r.variants.size()); ++v)
        if (keyword_matches(r, field, v)) {
          // Past the cap the field is dropped, but it still returns, so it cannot be taken for the
          // header either.
          if (keywords_.size() < kMostWarnings) keywords_.push_back({std::string(field), at});
          return;
        }
  size_t d = edit_distance(t, kHeader, kHeaderSlip);
  // Any field containing "general" counts at exactly the slip limit. So "generale data" qualifies,
  // but it loses to "[generale" at distance 1.
  if (d > kHeaderSlip && t.find("general") != std::string::npos) d = kHeaderSlip;
  // Strict less-than keeps the earliest field among those equally close.
  if (d <= kHeaderSlip && (!likest_header_ || d < likest_distance_)) {
    likest_header_ = Field{std::string(field), at};
    likest_distance_ = d;
  }
}

std::vector<Diagnostic> HeadScan::passed_over() const {
  std::vector<Diagnostic> found;
  for (const Field& k : keywords_)
    found.push_back(warning(k.at, "'" + lower_trimmed(k.text) +
                                      "' stands before '[generale]' and is passed over with its "
                                      "values: entries are read only after it; move it below "
                                      "'[generale]'"));
  return found;
}

std::optional<Note> HeadScan::likest_header() const {
  if (!likest_header_) return std::nullopt;
  return Note{likest_header_->at, "'" + lower_trimmed(likest_header_->text) +
                                      "' is most likely it: write '[generale]'"};
}

std::optional<Fix> HeadScan::likest_header_fix() const {
  if (!likest_header_) return std::nullopt;
  return field_replaced(likest_header_->text, likest_header_->at, "[generale]");
}

Diagnostic HeadScan::missing_header() const {
  const std::string what =
      "no field holds '[generale]', so nothing in this file is read: no speeds, stations, "
      "signals or slowdowns";
  // With a likely header, the warning stands at that field and carries the replace fix; otherwise
  // it covers the whole file.
  if (const std::optional<Note> like = likest_header())
    return with_fix(warning(like->at, what + "; " + like->message), likest_header_fix());
  return warning(Location::whole_file(file_), what + "; put '[generale]' before the first entry");
}

}  // namespace compiler
