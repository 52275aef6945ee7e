// What every family of entry warnings looks at: the record of what was read,
// the model as the passes left it, and the errors found so far, with the
// few questions each family asks of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/source_record.h"
#include "model/scenario.h"

namespace compiler::checks {

class EntryView {
 public:
  EntryView(const SourceRecord& record, const model::Scenario& model,
            const std::vector<Diagnostic>& found, std::string_view line_text,
            std::string_view train_text)
      : record_(record),
        model_(model),
        found_(found),
        line_text_(line_text),
        train_text_(train_text) {}

  const SourceRecord& record() const { return record_; }
  const model::Scenario& model() const { return model_; }
  int count() const { return static_cast<int>(record_.entries().size()); }
  const SourceEntry& entry(int i) const { return record_.entry(i); }
  // The text of the source `file`, as the passes read it.
  std::string_view text(model::FileKind file) const {
    return file == model::FileKind::kLineSource ? line_text_ : train_text_;
  }

  // Read whole, and no error stands at it: an entry a pass refused or
  // stopped at is told about by its error.
  bool usable(const SourceEntry& e) const;
  // The usable entries of `kind`, in the order read.
  std::vector<int> of_kind(EntryKind kind) const;
  bool has_error() const;
  bool train_source_read() const;

  // The number read in field `n` (1 for the first after the keyword).
  static int64_t number(const SourceEntry& e, int n) {
    return e.numbers[static_cast<size_t>(n) - 1];
  }
  // Where field `n` stands; the keyword when it was never read.
  static Location field(const SourceEntry& e, int n) {
    const size_t i = static_cast<size_t>(n) - 1;
    return i < e.fields.size() ? e.fields[i] : e.keyword_at;
  }

 private:
  const SourceRecord& record_;
  const model::Scenario& model_;
  const std::vector<Diagnostic>& found_;
  std::string_view line_text_;
  std::string_view train_text_;
};

// The base of a family's checks: the view's questions under short names,
// and `add` for a warning found.
class Family {
 public:
  Family(const EntryView& view, std::vector<Diagnostic>& out)
      : record_(view.record()), model_(view.model()), view_(view), out_(out) {}

 protected:
  int count() const { return view_.count(); }
  const SourceEntry& entry(int i) const { return view_.entry(i); }
  bool usable(const SourceEntry& e) const { return view_.usable(e); }
  std::vector<int> of_kind(EntryKind kind) const { return view_.of_kind(kind); }
  bool has_error() const { return view_.has_error(); }
  bool train_source_read() const { return view_.train_source_read(); }
  static int64_t number(const SourceEntry& e, int n) { return EntryView::number(e, n); }
  static Location field(const SourceEntry& e, int n) { return EntryView::field(e, n); }
  void add(Diagnostic d) { out_.push_back(std::move(d)); }

  const SourceRecord& record_;
  const model::Scenario& model_;

 private:
  const EntryView& view_;
  std::vector<Diagnostic>& out_;
};

// Shared by the messages.
inline std::string metres(int64_t m) { return std::to_string(m) + " m"; }
std::string keyword_of(EntryKind kind);

// The families, each in a file of its own; each appends its warnings to `out`.
// Speed, adhesion and gradient entries listed out of order, or missing.
void profile_order(const EntryView& view, std::vector<Diagnostic>& out);
// Progressives cleared because two share the largest start.
void progressive_records(const EntryView& view, std::vector<Diagnostic>& out);
// Curves laid over metres already laid, or of no length.
void curve_order(const EntryView& view, std::vector<Diagnostic>& out);
// Tunnels that cover no cell, or whose type becomes 3.
void tunnel_spans(const EntryView& view, std::vector<Diagnostic>& out);
// Values the builders keep other than as written (a signal's time, a
// slowdown's length or pre-warning, a station's f5 and f6, board speeds,
// an abbattimento's value).
void stored_values(const EntryView& view, std::vector<Diagnostic>& out);
// A cell's content or repeat code lost to a later entry.
void lost_cells(const EntryView& view, std::vector<Diagnostic>& out);
// Entries past the end of the line, told once at its length.
void line_end(const EntryView& view, std::vector<Diagnostic>& out);
// A value that fits another field or unit better: a radius in a curve's
// class, kilometres with a decimal comma, a speed and a length exchanged.
void plausible_values(const EntryView& view, std::vector<Diagnostic>& out);
// Station times: a stop with no time, times going backwards, a departure
// before the starting clock.
void timetable(const EntryView& view, std::vector<Diagnostic>& out);
// A station or a name board without its text.
void missing_text(const EntryView& view, std::vector<Diagnostic>& out);

}  // namespace compiler::checks
