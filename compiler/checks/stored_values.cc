// Values the builders keep other than as written, found once the passes
// ended: a dropped signal time, a slowdown with no end, a station's f5 and
// f6, board speeds that do not pack, an abbattimento's value.
#include <algorithm>
#include <cstdint>
#include <string>

#include "compiler/checks/entry_view.h"
#include "compiler/keyword_fields.h"
#include "compiler/warnings.h"
#include "model/rounding.h"

namespace compiler::checks {
namespace {

// Each check walks the entries of one kind through the Family helpers and reports, at the
// offending field, a value the builders keep differently from how it was written; the checks share
// no state, so the order in run only sets the order of the diagnostics.
class StoredValues : Family {
 public:
  using Family::Family;
  void run() {
    signals();
    slowdowns();
    stations();
    speed_boards();
    abbattimenti();
  }

 private:
  void signals() {
    constexpr int kSx = field_number(kSignalFields, "sx");
    constexpr int kTempo = field_number(kSignalFields, "tempo");
    for (int i : of_kind(EntryKind::kSignal)) {
      const SourceEntry& e = entry(i);
      // The time is kept only with sx = 2; for example sx = 1 with tempo = 30 warns at tempo,
      // while tempo = 0 passes for any sx.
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
      // Both ends are turned into cells by point_cell, so the test compares cells, not metres: a
      // length short enough to round into the start cell counts as having no end.
      const int64_t s = model::point_cell(start);
      const int64_t end = model::point_cell(start + length);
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
      // A start of exactly 1500 m still counts as having no warning board; only a nonzero f_ta is
      // reported.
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
    // n counts every station entry before the usable test, so "the first station" means the first
    // one written, even if it is unusable and skipped.
    int n = 0;
    for (int i = 0; i < count(); ++i) {
      if (entry(i).kind != EntryKind::kStation) continue;
      ++n;
      const SourceEntry& e = entry(i);
      if (!usable(e)) continue;
      const int64_t kind = number(e, kKind);
      const int64_t length = number(e, kLength);
      // When a first station is also shorter than 600 m, the message gives only the first-station
      // reason.
      if (number(e, kF5) != 0 && (length < 600 || n == 1))
        add(stored_otherwise(e, kF5,
                             n == 1 ? "stored as 0: the first station does not keep it"
                                    : "stored as 0: only a station 600 m or longer keeps it"));
      // The else makes the kind rule win: a first station of kind 5 to 8 gets only the kind
      // message.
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
    static constexpr const char* kValues[] = {"value_a", "value_b", "value_c"};
    for (int i : of_kind(EntryKind::kSpeedBoard)) {
      const SourceEntry& e = entry(i);
      for (int k = 0; k < 3; ++k) {
        const int first_field = field_number(kSpeedBoardFields, "vA") + k;    // vA, vB, vC
        const int second_field = field_number(kSpeedBoardFields, "vA'") + k;  // vA', vB', vC'
        const int64_t first = number(e, first_field);
        const int64_t second = number(e, second_field);
        const auto fits = [](int64_t v) { return v >= 0 && v <= 495 && v % 5 == 0; };
        if (fits(first) && fits(second)) continue;
        // Worked case: vA = 60 and vA' = 497 give round(497 / 5 + 60 * 20) = round(1299.4) = 1299,
        // which reads back as 1299 / 100 * 5 = 60 and 1299 % 100 * 5 = 495 km/h.
        const int64_t packed =
            static_cast<int64_t>(model::round_half_even(second / 5.0 + first * 20.0));
        std::string how = "board speeds go in steps of 5 from 0 to 495 km/h; " +
                          std::to_string(fits(first) ? second : first) + " km/h makes " +
                          kValues[k] + " " + std::to_string(packed);
        // A negative packed value is not read back, since integer / and % would give negative
        // speeds.
        if (packed >= 0)
          how += ", which reads as " + std::to_string(packed / 100 * 5) + " and " +
                 std::to_string(packed % 100 * 5) + " km/h";
        // The warning goes on the second speed only when the first one fits; if neither fits, it
        // names the first, as the message text does.
        add(stored_otherwise(e, fits(first) ? second_field : first_field, how));
      }
    }
  }

  void abbattimenti() {
    constexpr int kValue = field_number(kAbbattimentoFields, "w");
    for (int i : of_kind(EntryKind::kAbbattimento)) {
      const SourceEntry& e = entry(i);
      // Zero passes as a marker without value; only a negative value is reported.
      if (number(e, kValue) < 0)
        add(stored_otherwise(e, kValue,
                             "dropped: only a value above 0 is kept, so the marker has no "
                             "value; write 0 for a marker without value"));
    }
  }
};

}  // namespace

// Entry point: runs every stored-value check over the view and appends the results to out.
void stored_values(const EntryView& view, std::vector<Diagnostic>& out) {
  StoredValues(view, out).run();
}

}  // namespace compiler::checks
