/*
 * Gives warnings, never errors, about entries that compile but are stored or take effect otherwise
 * than written: profile order, curve and tunnel spans, dropped or zeroed fields, board speeds that
 * do not pack, and cells whose content or repeat code another entry replaces. Checks reads the
 * SourceRecord, the finished model and the diagnostics found so far. Its usable() filter keeps
 * each check away from an entry that already has an error. Every check appends to one list, which
 * finish() sorts into source order and caps at kMostWarnings per file. HeadScan looks at the
 * fields that stand before "[generale]": it collects the keywords found there and the field most
 * like a misspelt header.
 */
#include "compiler/entry_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "compiler/field_reference.h"
#include "compiler/field_text.h"
#include "compiler/fixes.h"
#include "compiler/keyword_fields.h"
#include "compiler/warnings.h"
#include "model/rounding.h"

namespace compiler {
namespace {

// The header text that fields are compared against, after they are trimmed and lowercased.
constexpr std::string_view kHeader = "[generale]";
// A field this far from "[generale]" (or holding "general") is taken for a
// slip on it.
constexpr size_t kHeaderSlip = 3;
// As for the layout warnings: a file that is no source at all would bury
// the first ones.
constexpr size_t kMostWarnings = 50;

std::string lower_trimmed(std::string_view text) { return lower_ascii(trimmed_field(text)); }

// For example, metres(120) gives "120 m".
std::string metres(int64_t m) { return std::to_string(m) + " m"; }

std::string keyword_of(EntryKind kind) { return keyword_text(reference_for(kind)); }

// The cell a profile value starts in, as metres.
std::string cell_at(int64_t cell) {
  // Cells are 50 m each, so cell 3 prints as "cell 3 (150 m)", the metre the cell starts at.
  return "cell " + std::to_string(cell) + " (" + metres(cell * 50) + ")";
}

// Holds references to the record, the model and the diagnostics found so far, so it must not
// outlive them. The warnings it builds are collected in out_ until finish().
class Checks {
 public:
  Checks(const SourceRecord& record, const model::Scenario& model,
         const std::vector<Diagnostic>& found)
      : record_(record), model_(model), found_(found) {}

  // The checks run in a fixed order. finish() sorts by file and offset anyway, so this order
  // matters only for warnings at the same offset, which the stable sort keeps in call order.
  std::vector<Diagnostic> run() {
    profile(EntryKind::kSpeed, "speed", " km/h", true);
    profile(EntryKind::kAdhesion, "adhesion", "", true);
    profile(EntryKind::kGradient, "gradient", "", false);
    progressives();
    curves();
    tunnels();
    signals();
    slowdowns();
    stations();
    speed_boards();
    abbattimenti();
    replaced_by_station_markers();
    replaced_repeat_codes();
    return finish();
  }

 private:
  int count() const { return static_cast<int>(record_.entries().size()); }
  const SourceEntry& entry(int i) const { return record_.entry(i); }

  // Read whole, and no error stands at it: an entry a pass refused or
  // stopped at is told about by its error.
  bool usable(const SourceEntry& e) const {
    // An entry with fewer fields or numbers than its grammar reference is unusable outright.
    // Otherwise, any located error in the same file whose offset falls between the keyword and the
    // end of the last field rules it out. For example, with the keyword at 100 and a last field at
    // 140 of length 5, an error at offset 145 still counts.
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

  // Indices come in record order, with unusable entries left out, so each check sees its entries
  // as they were listed.
  std::vector<int> of_kind(EntryKind kind) const {
    std::vector<int> found;
    for (int i = 0; i < count(); ++i)
      if (entry(i).kind == kind && usable(entry(i))) found.push_back(i);
    return found;
  }

  // Any error counts here, in either file and with or without a location.
  bool has_error() const {
    return std::any_of(found_.begin(), found_.end(), [](const Diagnostic& d) {
      return d.severity == Diagnostic::Severity::kError;
    });
  }

  // True once any recorded entry comes from the train source. Together with has_error() it shows
  // that the train source was reached and read without a fault.
  bool train_source_read() const {
    for (const SourceEntry& e : record_.entries())
      if (e.keyword_at.file == model::FileKind::kTrainSource) return true;
    return false;
  }

  // The number read in field `n` (1 for the first after the keyword).
  static int64_t number(const SourceEntry& e, int n) {
    // Field numbers are 1-based, and nothing is bounds-checked: callers pass only entries that
    // usable() accepted, whose numbers cover every field of the reference.
    return e.numbers[static_cast<size_t>(n) - 1];
  }

  static Location field(const SourceEntry& e, int n) {
    const size_t i = static_cast<size_t>(n) - 1;
    // When the entry has no such field, this falls back to the keyword's location, so a diagnostic
    // still points into the entry.
    return i < e.fields.size() ? e.fields[i] : e.keyword_at;
  }

  void add(Diagnostic d) { out_.push_back(std::move(d)); }

  // Speed, adhesion and gradient entries each fill the cells from their
  // profile's cursor up to their own cell with the value of the entry before,
  // and move the cursor on by one cell at least: an entry listed behind the
  // one before it takes effect at the cursor, not at its position.
  void profile(EntryKind kind, const std::string& what, const std::string& unit,
               bool starts_at_zero) {
    // The three profiles lay out their fields alike: position, value.
    constexpr int kPosition = 1;
    constexpr int kValue = 2;
    // If any of the three grammar tables moves its position or value field, the build fails here
    // instead of the check reading the wrong number.
    static_assert(field_number(kSpeedFields, "p") == kPosition &&
                  field_number(kSpeedFields, "v") == kValue &&
                  field_number(kAdhesionFields, "p") == kPosition &&
                  field_number(kAdhesionFields, "a") == kValue &&
                  field_number(kGradientFields, "p") == kPosition &&
                  field_number(kGradientFields, "g") == kValue);
    const std::string name = "'" + keyword_of(kind) + "'";
    const std::vector<int> entries = of_kind(kind);
    // With no usable entry, only speed and adhesion warn, since the gradient is not among the
    // profiles that start at zero. The warning comes only when the train source was read and no
    // error stands anywhere.
    if (entries.empty()) {
      // Only a train source read to its end lacks the entries for sure.
      if (starts_at_zero && train_source_read() && !has_error())
        add(warning(Location::whole_file(model::FileKind::kTrainSource),
                    "the train source has no " + name + " entry, so every cell gets " + what +
                        " 0" + unit + "; add '" + keyword_of(kind) + ", 0, <" + what +
                        ">' after '[generale]'"));
      return;
    }
    // cursor is the cell that the latest entry with a positive cell took effect in. It starts at 0
    // and is moved only by entries whose cell is above 0.
    int64_t cursor = 0;
    int64_t value_from = 0;  // the cell the previous entry's value starts in
    const SourceEntry* previous = nullptr;
    for (int i : entries) {
      const SourceEntry& e = entry(i);
      const int64_t p = number(e, kPosition);
      const int64_t q = model::stretch_cell(p);
      // Worked example: if the first entry falls in cell 2, from = max(2, 0 + 1) = 2 and the
      // cursor becomes 2. A second entry also in cell 2 gets from = max(2, 3) = 3, one cell on. An
      // entry in cell 0 or below takes effect at the cursor itself.
      const int64_t from = q > 0 ? std::max(q, cursor + 1) : cursor;
      // Only the first usable entry, and only for profiles that start at zero, warns about the
      // cells left before it.
      if (!previous && q > 0 && starts_at_zero)
        add(warning(field(e, kPosition), "the first " + name + " entry is at " + metres(p) +
                                             ": the cells before it, 0 to " +
                                             std::to_string(q - 1) + ", get " + what + " 0" + unit +
                                             "; add '" + keyword_of(kind) + ", 0, <" + what +
                                             ">' before it"));
      // q <= cursor catches an entry at or behind the cell where the previous entry already took
      // effect.
      if (previous && q <= cursor) {
        const int64_t p0 = number(*previous, kPosition);
        std::vector<std::string> effects;
        // The first effect applies when the entry was moved off its own cell: with q 2 and cursor
        // 2, from is 3, so the value holds from "cell 3 (150 m)" and not from its written metre.
        if (from != std::max<int64_t>(q, 0))
          effects.push_back("its " + what + " " + std::to_string(number(e, kValue)) + unit +
                            " holds from " + cell_at(from) + " on, not from " + metres(p));
        // The second effect applies when from equals the previous from. This happens when an entry
        // at cell 0 or below follows one at a positive cell: from = cursor = value_from, and the
        // earlier value is overwritten in the only cell it had.
        if (from == value_from) effects.push_back("the one before it holds in no cell");
        // same_cell holds when this entry's cell is at or before the previous entry's cell, with
        // both clamped at 0.
        const bool same_cell = q <= std::max<int64_t>(model::stretch_cell(p0), 0);
        std::string message;
        if (p < p0)
          message = name + " at " + metres(p) + " is listed after the one at " + metres(p0) +
                    ", but the entries take effect in the order written";
        else if (same_cell)
          message = name + " at " + metres(p) + " falls in the cell of the one before it, at " +
                    metres(p0);
        else
          message = name + " at " + metres(p) + " lies behind " + cell_at(value_from) +
                    ", where the one before it already takes effect";
        // The effects join as ": first, and second" after the main message.
        for (size_t k = 0; k < effects.size(); ++k)
          message += (k == 0 ? ": " : ", and ") + effects[k];
        // Spacing them 50 m apart is suggested only when both fall in one cell and the order is
        // right. Every other case is told to sort the entries by position.
        message += same_cell && p >= p0
                       ? "; give each entry a cell of its own, 50 m apart"
                       : "; list the " + name + " entries in increasing order of position";
        add(warning(field(e, kPosition), message));
      }
      // An entry in cell 0 or below leaves the cursor where it was, though it still becomes the
      // previous entry and sets value_from.
      cursor = q > 0 ? from : cursor;
      value_from = from;
      previous = &e;
    }
  }

  // The progressives are sorted by their start; when the largest start is
  // given twice (or, with starts adding up to 0, no end is above 0), all
  // three records are cleared.
  void progressives() {
    // Without a cell track there are no service records to inspect.
    constexpr int kStart = field_number(kProgressiveFields, "start");
    if (!model_.has_cell_track()) return;
    // The warning applies only when all three progressive records are zero in every field. Any
    // nonzero field returns at once, since the records were not cleared.
    for (int r = model::kProgressiveTre; r < model::kProgressiveTre + 3; ++r) {
      const model::ServiceRecord& record = model_.service_table[static_cast<size_t>(r)];
      if (record.start_m != 0 || record.end_m != 0 || record.position_m != 0) return;
    }
    // An entry whose numbers are all 0 explains the zeros by itself. The warning goes to the first
    // entry that wrote something, and only to that one.
    for (int i : of_kind(EntryKind::kProgressive)) {
      const SourceEntry& e = entry(i);
      if (std::all_of(e.numbers.begin(), e.numbers.end(), [](int64_t v) { return v == 0; }))
        continue;
      add(warning(field(e, kStart),
                  "the kilometric progressives are all stored as 0: they are sorted by their "
                  "start, and two share the largest start (or, with starts adding up to 0, none "
                  "has an end above 0); give each progressive a start of its own"));
      return;
    }
  }

  // The plan is laid metre by metre in the order of the curve entries: a
  // curve that starts behind the metres already laid begins where they end.
  void curves() {
    constexpr int kStart = field_number(kCurveFields, "s");
    constexpr int kLength = field_number(kCurveFields, "n");
    // A curve at start s lays metres s + 1 to s + n, and after it the cursor is s + n + 1. So the
    // plan is laid up to metre cursor - 1.
    int64_t cursor = 2;  // the next metre to lay
    const SourceEntry* previous = nullptr;
    for (int i : of_kind(EntryKind::kCurve)) {
      const SourceEntry& e = entry(i);
      const int64_t s = number(e, kStart);
      const int64_t n = number(e, kLength);
      const std::string name = "'" + lower_trimmed(e.keyword) + "'";
      // A curve with a length of 0 or less still moves the cursor to s + 1 and becomes the
      // previous curve.
      if (n <= 0) {
        add(warning(field(e, kLength), name + " field n: a curve " + metres(n) +
                                           " long lays no curve; give its length"));
      } else if (previous && cursor > s + 1) {
        // Worked example: after a curve at 100 m of length 50, the cursor is 151. A curve at 120 m
        // of length 50 starts inside it. It lays only its last 170 - 151 + 1 = 20 m, and the
        // message tells it to start at 150 m.
        const int64_t s0 = number(*previous, kStart);
        const int64_t end0 = s0 + number(*previous, kLength);
        std::string message = name + " at " + metres(s);
        if (s < s0)
          message += " is listed after the curve at " + metres(s0) +
                     ", but curves are laid in the order written";
        else if (s < end0)
          message +=
              " starts inside the curve before it (" + metres(s0) + " to " + metres(end0) + ")";
        else
          message += " starts behind the end of the curves before it";
        message += ": the plan is already laid up to metre " + std::to_string(cursor - 1) + ", so ";
        // s + n below the cursor means every metre of this curve is already laid.
        message += s + n < cursor ? std::string("this curve changes nothing")
                                  : "only its last " + metres(s + n - cursor + 1) + " are laid";
        // Moving the start past the previous curve's end is suggested only for a start inside that
        // curve. A curve listed out of order, or behind several curves, is told to sort instead.
        message += s < s0 || s >= end0 ? "; list the curves in increasing order of start"
                                       : "; start it at " + metres(end0) + " or later";
        add(warning(field(e, kStart), message));
      }
      // The two steps keep the cursor at the farthest metre laid so far. An earlier, longer curve
      // is therefore not undone by a shorter one after it.
      cursor = std::max(cursor, s + 1);
      cursor = std::max(cursor, s + n + 1);
      previous = &e;
    }
  }

  void tunnels() {
    constexpr int kStart = field_number(kTunnelFields, "start");
    constexpr int kEnd = field_number(kTunnelFields, "end");
    constexpr int kType = field_number(kTunnelFields, "type");
    const SourceEntry* previous = nullptr;
    for (int i : of_kind(EntryKind::kTunnel)) {
      const SourceEntry& e = entry(i);
      const int64_t start = number(e, kStart);
      const int64_t end = number(e, kEnd);
      // A written type above 10 is compared as its value less 10.
      const int64_t type = number(e, kType) > 10 ? number(e, kType) - 10 : number(e, kType);
      const int64_t first = model::stretch_cell(start);
      // The last cell is end / 50 - 1, rounded to nearest with halves to even in the default mode:
      // 1075 m gives 20.5, which becomes cell 20.
      const int64_t last = static_cast<int64_t>(std::nearbyint(end / 50.0 - 1.0));
      const std::string span = metres(start) + " to " + metres(end);
      // A tunnel that covers no cell gets no type check, yet below it still becomes the previous
      // tunnel for the next gap.
      if (first > last) {
        add(warning(field(e, kEnd),
                    end < start
                        ? "the tunnel from " + span +
                              " ends before it starts and covers no cell; its end must come "
                              "after its start (are the two swapped?)"
                        : "the tunnel from " + span +
                              " covers no cell: its cells run from round(start / 50) to "
                              "round(end / 50 - 1), here " +
                              std::to_string(first) + " to " + std::to_string(last) +
                              "; make it end at " + metres((first + 1) * 50) + " or later"));
      } else if (previous && start - number(*previous, kEnd) <= 150 && type != 3) {
        // The gap is start minus the previous end, so an overlap or an earlier start gives a
        // negative gap and lands here. For example, a previous end of 2000 m and a start of 2100 m
        // leave 100 m.
        const int64_t start0 = number(*previous, kStart);
        const int64_t end0 = number(*previous, kEnd);
        const std::string before = "(" + metres(start0) + " to " + metres(end0) + ")";
        std::string why;
        if (start < start0)
          why = "the tunnel listed before it " + before +
                " lies beyond it, and a tunnel that starts 150 m or less after the end of the "
                "one listed before it gets type 3; list the tunnels in order of position";
        else if (start < end0)
          why = "it overlaps the tunnel before it " + before +
                ", and a tunnel that starts 150 m or less after the end of the previous one "
                "gets type 3; make one tunnel of the two";
        else
          why = "it starts " + metres(start - end0) + " after the end of the tunnel before it " +
                before +
                ", and a tunnel that starts 150 m or less after the previous one gets type 3; "
                "write 3, or leave more than 150 m between them";
        Diagnostic d =
            stored_otherwise(e, kType, "stored as 3, not " + std::to_string(type) + ": " + why);
        // Only a tunnel listed in order and apart from the one before is
        // surely meant as one of its own, with the type it gets.
        const bool in_order_and_apart =
            start >= end0 && e.fields.size() >= static_cast<size_t>(kType);
        // The fix needs the type field itself in the source; otherwise field() would point at the
        // keyword.
        if (in_order_and_apart) d.fixes.push_back(Fix{"write 3", field(e, kType), "3"});
        add(std::move(d));
      }
      previous = &e;
    }
  }

  void signals() {
    constexpr int kSx = field_number(kSignalFields, "sx");
    constexpr int kTempo = field_number(kSignalFields, "tempo");
    for (int i : of_kind(EntryKind::kSignal)) {
      const SourceEntry& e = entry(i);
      // Only a nonzero tempo on a signal whose sx is not 2 is reported, since a tempo of 0 loses
      // nothing.
      if (number(e, kSx) != 2 && number(e, kTempo) != 0)
        add(stored_otherwise(e, kTempo,
                             "dropped: only a signal with sx = 2 keeps its time (this one has "
                             "sx = " +
                                 std::to_string(number(e, kSx)) + "); set sx to 2, or tempo to 0"));
    }
  }

  void slowdowns() {
    constexpr int kStart = field_number(kSlowdownFields, "start");
    constexpr int kLength = field_number(kSlowdownFields, "length");
    constexpr int kPreWarning = field_number(kSlowdownFields, "f_ta");
    for (int i : of_kind(EntryKind::kSlowdown)) {
      const SourceEntry& e = entry(i);
      const int64_t start = number(e, kStart);
      const int64_t length = number(e, kLength);
      // Both ends go through point_cell, so the comparison below is between cells, not metres.
      const int64_t s = model::point_cell(start);
      const int64_t end = model::point_cell(start + length);
      // A reversed slowdown and one whose end shares its start cell are told apart here. The
      // pre-warning check below is separate and can add a second warning to the same entry.
      if (end < s)
        add(stored_otherwise(e, kLength,
                             "the slowdown ends before it starts (its end cell " +
                                 std::to_string(end) + " lies before its start cell " +
                                 std::to_string(s) + "); give a positive length"));
      else if (end == s)
        add(stored_otherwise(e, kLength,
                             "the slowdown's end falls in its start cell " + std::to_string(s) +
                                 ", which the start takes: it has no end; lengthen it so that its "
                                 "end falls in a later cell"));
      if (start <= 1500 && number(e, kPreWarning) != 0)
        add(stored_otherwise(e, kPreWarning,
                             "dropped: a slowdown starting at 1500 m or less has no warning "
                             "board, and so no pre-warning cells"));
    }
  }

  void stations() {
    constexpr int kKind = field_number(kStationFields, "kind");
    constexpr int kLength = field_number(kStationFields, "length");
    constexpr int kF5 = field_number(kStationFields, "f5");
    constexpr int kF6 = field_number(kStationFields, "f6");
    // n counts every station entry, usable or not, so "the first station" means the first one
    // written, even when it has an error.
    int n = 0;
    for (int i = 0; i < count(); ++i) {
      if (entry(i).kind != EntryKind::kStation) continue;
      ++n;
      const SourceEntry& e = entry(i);
      if (!usable(e)) continue;
      const int64_t kind = number(e, kKind);
      const int64_t length = number(e, kLength);
      // f5 is reported as zeroed for the first station, and for any station shorter than 600 m.
      if (number(e, kF5) != 0 && (length < 600 || n == 1))
        add(stored_otherwise(e, kF5,
                             n == 1 ? "stored as 0: the first station does not keep it"
                                    : "stored as 0: only a station 600 m or longer keeps it"));
      // For kinds 5 to 8, the kind message takes precedence: a first station of such a kind gets
      // only that one.
      if (number(e, kF6) != 0 && kind >= 5 && kind <= 8)
        add(stored_otherwise(e, kF6,
                             "stored as 0, and the platform is not lengthened: stations of kind "
                             "5 to 8 do not keep it"));
      else if (number(e, kF6) != 0 && n == 1)
        add(stored_otherwise(e, kF6,
                             "stored as 0: the first station does not keep it (its platform is "
                             "still lengthened by 50 m)"));
    }
  }

  // The board keeps its two groups' speeds in one number, round(v * 20 +
  // v' / 5): two decimal digits each, in steps of 5 km/h.
  void speed_boards() {
    // These are the names of the three packed values, indexed by the group k.
    static constexpr const char* kValues[] = {"value_a", "value_b", "value_c"};
    for (int i : of_kind(EntryKind::kSpeedBoard)) {
      const SourceEntry& e = entry(i);
      for (int k = 0; k < 3; ++k) {
        // This relies on vA, vB and vC being consecutive fields, and vA', vB' and vC' as well.
        const int first_field = field_number(kSpeedBoardFields, "vA") + k;    // vA, vB, vC
        const int second_field = field_number(kSpeedBoardFields, "vA'") + k;  // vA', vB', vC'
        const int64_t first = number(e, first_field);
        const int64_t second = number(e, second_field);
        // 495 is the largest multiple of 5 whose fifth, 99, still fits two decimal digits.
        const auto fits = [](int64_t v) { return v >= 0 && v <= 495 && v % 5 == 0; };
        if (fits(first) && fits(second)) continue;
        // Worked example: 103 and 0 km/h pack as 2060 after round-half-even, which reads back as
        // 20 * 5 = 100 and 60 * 5 = 300 km/h.
        const int64_t packed =
            static_cast<int64_t>(model::round_half_even(second / 5.0 + first * 20.0));
        // The speed named is the one that does not fit, and the first one when both fail.
        std::string how = "board speeds go in steps of 5 from 0 to 495 km/h; " +
                          std::to_string(fits(first) ? second : first) + " km/h makes " +
                          kValues[k] + " " + std::to_string(packed);
        // Only a packed value of 0 or more is read back into its two speeds.
        if (packed >= 0)
          how += ", which reads as " + std::to_string(packed / 100 * 5) + " and " +
                 std::to_string(packed % 100 * 5) + " km/h";
        // The warning points at the field that does not fit, the first field when both fail.
        add(stored_otherwise(e, fits(first) ? second_field : first_field, how));
      }
    }
  }

  void abbattimenti() {
    constexpr int kValue = field_number(kAbbattimentoFields, "w");
    for (int i : of_kind(EntryKind::kAbbattimento)) {
      const SourceEntry& e = entry(i);
      // Only negative values are reported, since 0 is the way to write a marker without a value.
      if (number(e, kValue) < 0)
        add(stored_otherwise(e, kValue,
                             "dropped: only a value above 0 is kept, so the marker has no "
                             "value; write 0 for a marker without value"));
    }
  }

  // A station's marker takes its cell whatever it holds: a board, signal,
  // slowdown or abbattimento placed there before is lost.
  void replaced_by_station_markers() {
    constexpr int kPosition = field_number(kStationFields, "position");
    // The replacements come from the record as the builders noted them. Only those made by a
    // station's marker, over a usable entry, are considered.
    for (const SourceRecord::Replacement& r : record_.replaced_cells()) {
      const SourceEntry& e = entry(r.lost);
      const SourceEntry& station = entry(r.by);
      if (station.kind != EntryKind::kStation || !usable(e)) continue;
      // Only these five kinds are reported. Every other replaced kind is passed over.
      switch (e.kind) {
        case EntryKind::kSpeedBoard:
        case EntryKind::kNameBoard:
        case EntryKind::kSignal:
        case EntryKind::kAbbattimento:
        case EntryKind::kSlowdown:
          break;
        default:
          continue;
      }
      Diagnostic d = warning(field(station, kPosition),
                             "the marker of " + describe(station) + " takes cell " +
                                 std::to_string(r.cell) + " from " + describe(e) +
                                 ", which is lost there: a station's marker, in cell "
                                 "round(end / 50 - 1), replaces whatever the cell holds; "
                                 "move one of them");
      // The note points at the lost entry's keyword, so both entries are shown.
      d.notes.push_back({e.keyword_at, describe(e) + " stood in cell " + std::to_string(r.cell)});
      add(std::move(d));
    }
  }

  // A cell keeps one repeat code, the one written last: a signal's repeat
  // code and a station's approach code in one cell lose one of the two.
  void replaced_repeat_codes() {
    // The codes signals write 2, 4, 6 and 8 cells before them, and stations
    // into the four cells before their marker, as the builders wrote them.
    std::vector<SourceRecord::RepeatCodeWrite> codes;
    // These are the writes of usable entries only, in the order they were written.
    for (const SourceRecord::RepeatCodeWrite& w : record_.repeat_code_writes())
      if (usable(entry(w.entry))) codes.push_back(w);
    std::unordered_map<int64_t, size_t> last_in_cell;
    // Later indices overwrite earlier ones, so each cell maps to its last write.
    for (size_t a = 0; a < codes.size(); ++a) last_in_cell[codes[a].cell] = a;
    std::vector<std::pair<int, int>> told;  // (entry, the entry that replaced its code)
    for (const SourceRecord::RepeatCodeWrite& lost : codes) {
      const SourceRecord::RepeatCodeWrite& last = codes[last_in_cell[lost.cell]];
      // The write that survived, and writes of the same code, lose nothing.
      if (last.entry == lost.entry || last.code == lost.code) continue;
      // Signals a few cells apart share their repeat cells by design of
      // their spacing; a station's approach codes are another thing.
      if (entry(lost.entry).kind != EntryKind::kStation &&
          entry(last.entry).kind != EntryKind::kStation)
        continue;
      // The warning applies only if the model's cell really holds the last code. An invalid cell,
      // or a code that something else wrote later, is passed over.
      if (!model_.valid_cell(lost.cell) ||
          model_.cell(static_cast<int32_t>(lost.cell)).repeat_code != last.code)
        continue;
      // One warning per pair of lost entry and replacing entry, however many cells they share.
      if (std::find(told.begin(), told.end(), std::pair{lost.entry, last.entry}) != told.end())
        continue;
      told.emplace_back(lost.entry, last.entry);
      const SourceEntry& e = entry(lost.entry);
      const SourceEntry& other = entry(last.entry);
      // Both a signal's and a station's first field is its position.
      static_assert(field_number(kSignalFields, "p") == 1 &&
                    field_number(kStationFields, "position") == 1);
      // Field 1 is the position for both kinds, as the static_assert above ensures.
      Diagnostic d = warning(field(e, 1), "the repeat code " + std::to_string(lost.code) + " of " +
                                              describe(e) + " in cell " +
                                              std::to_string(lost.cell) + " is replaced by the " +
                                              std::to_string(last.code) + " of " + describe(other) +
                                              ": a cell keeps one repeat code, the one written "
                                              "last; move one of them");
      d.notes.push_back({other.keyword_at, describe(other) + " writes " +
                                               std::to_string(last.code) + " into cell " +
                                               std::to_string(lost.cell)});
      add(std::move(d));
    }
  }

  // In the order of the sources, at most kMostWarnings a file.
  std::vector<Diagnostic> finish() {
    // The line source comes before the train source, then entries go by offset, so warnings for
    // the whole file, at offset 0, lead their file. The sort is stable, so equal keys keep the
    // order the checks ran in.
    std::stable_sort(out_.begin(), out_.end(), [](const Diagnostic& a, const Diagnostic& b) {
      if (a.at.file != b.at.file) return a.at.file == model::FileKind::kLineSource;
      return a.at.offset < b.at.offset;
    });
    std::vector<Diagnostic> kept;
    size_t in_file = 0;
    for (size_t i = 0; i < out_.size(); ++i) {
      // Since the sort leaves each file's warnings contiguous, the counter restarts at 1 whenever
      // the file changes.
      in_file = i > 0 && out_[i].at.file == out_[i - 1].at.file ? in_file + 1 : 1;
      if (in_file <= kMostWarnings) kept.push_back(std::move(out_[i]));
      // The 51st warning of a file is replaced by a notice at its location, and every later one is
      // dropped. For example, 60 warnings keep 50 plus the notice.
      if (in_file == kMostWarnings + 1)
        kept.push_back(warning(out_[i].at, "more warnings in this file are not shown"));
    }
    return kept;
  }

  const SourceRecord& record_;
  const model::Scenario& model_;
  const std::vector<Diagnostic>& found_;
  std::vector<Diagnostic> out_;
};

}  // namespace

// Each field goes to one of two places. A field matching a keyword of this file is kept, up to
// kMostWarnings. Any other field competes to be the likest misspelt header.
void HeadScan::look_at(std::string_view field, const Location& at) {
  const std::string t = lower_trimmed(field);
  // A comment is no near miss, whatever it says.
  if (t.empty() || t[0] == '-') return;
  // Each reference of this file is tried for every variant, and at least once (v = 0) when it has
  // none.
  for (const KeywordReference& r : keyword_references())
    if (r.file == file_)
      for (size_t v = 0; v < std::max<size_t>(1, r.variants.size()); ++v)
        if (keyword_matches(r, field, v)) {
          // A recognised keyword returns even when the list is full, so it is never taken for the
          // header.
          if (keywords_.size() < kMostWarnings) keywords_.push_back({std::string(field), at});
          return;
        }
  // The distance is bounded by kHeaderSlip. Only a result of kHeaderSlip or less is accepted
  // below.
  size_t d = edit_distance(t, kHeader, kHeaderSlip);
  // A field holding "general" is accepted at the largest distance allowed, so any closer field
  // still wins over it.
  if (d > kHeaderSlip && t.find("general") != std::string::npos) d = kHeaderSlip;
  // Only a strictly smaller distance replaces the likest header, so a tie keeps the field seen
  // first.
  if (d <= kHeaderSlip && (!likest_header_ || d < likest_distance_)) {
    likest_header_ = Field{std::string(field), at};
    likest_distance_ = d;
  }
}

// Gives one warning for each keyword that look_at kept.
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

// The fix replaces the likest field's text with "[generale]".
std::optional<Fix> HeadScan::likest_header_fix() const {
  if (!likest_header_) return std::nullopt;
  return field_replaced(likest_header_->text, likest_header_->at, "[generale]");
}

Diagnostic HeadScan::missing_header() const {
  const std::string what =
      "no field holds '[generale]', so nothing in this file is read: no speeds, stations, "
      "signals or slowdowns";
  // With a likely misspelling, the warning stands at that field, carries the note's text and
  // offers the fix. Otherwise it covers the whole file.
  if (const std::optional<Note> like = likest_header())
    return with_fix(warning(like->at, what + "; " + like->message), likest_header_fix());
  return warning(Location::whole_file(file_), what + "; put '[generale]' before the first entry");
}

// Found must hold the diagnostics gathered so far, because usable() and has_error() read it. The
// returned warnings are separate from it.
std::vector<Diagnostic> entry_warnings(const SourceRecord& record, const model::Scenario& model,
                                       const std::vector<Diagnostic>& found) {
  return Checks(record, model, found).run();
}

}  // namespace compiler
