// The entries of a line source and a train source recovered from what the
// binary files hold. Each recovery chooses, where the files keep nothing,
// the entry the built-in sources would write, and says so in `Notes`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/scenario.h"
#include "tools/decompile/source_layout.h"

namespace tools::decompile {

// What a recovery chose where the files do not say; each said once.
class Notes {
 public:
  void add(const std::string& note);
  const std::vector<std::string>& all() const { return notes_; }

 private:
  std::vector<std::string> notes_;
};

// A curve entry: the plan turns by its curvature over metres start + 1 to
// start + length.
struct Curve {
  int32_t start = 0;
  int32_t length = 0;
  std::string keyword;  // "curvas6"
};

// The curves found back from the plan, metre by metre, and the metres that
// no straight or curve step reproduces exactly.
struct PlanRecovery {
  std::vector<Curve> curves;
  std::vector<std::string> problems;
};
// `computed_to`: the last metre the plan reached (line_span - 2 when the
// line source was read to its end); the metres after it must be empty.
PlanRecovery recover_curves(const model::LineTable& plan, int32_t line_span, int32_t computed_to);

// Choices of the line source that only a trial compile can settle.
struct LineChoices {
  // The record (81 to 83) whose numbers the "tre", "due" and "uno"
  // progressive lines give: the compile orders the three by their first
  // numbers, and settles ties and all-zero first numbers its own way.
  std::array<int, 3> progressive_records = {81, 82, 83};
  // Where the files show that the line source stopped the compile (the
  // train source is then never read): in its general part, before the plan
  // was begun, or in its feature part, with the plan computed up to
  // `plan_end` - 1. The source then ends with an entry that stops it so.
  enum class Stop { kNone, kInGeneralPart, kInFeaturePart };
  Stop stop = Stop::kNone;
  int32_t plan_end = 0;
};

// The line source: the settings, gradients, curves, tunnels, speed boards
// and name boards of `files` (cell 1's reserved values cleared).
SourceDraft recover_line_source(const model::Scenario& files, const std::vector<Curve>& curves,
                                const LineChoices& choices, Notes& notes);

// Choices of the train source that only a trial compile can settle.
struct TrainChoices {
  // Signals before stations: where a station's approach codes and a
  // signal's repeat codes fall in one cell, the later entry's code stays.
  bool signals_first = false;
  // Cells of kind 12 or 13 that the marker pass does not give: each becomes
  // an abbattimento entry.
  std::vector<int32_t> abbattimento_cells;
  // The files show that the train source stopped the compile with a read
  // failure: the profiles' last cells never filled, or a station record
  // with some of its numbers and no platform. The source then ends with an
  // entry that fails the same way, after the same numbers.
  bool stopped = false;
};

// Whether the files show a train source that stopped the compile so.
bool train_source_stopped(const model::Scenario& files);

// The train source: the train settings, adhesion and speed profiles,
// stations, slowdowns, signals and abbattimento cells of `files`.
SourceDraft recover_train_source(const model::Scenario& files, const TrainChoices& choices,
                                 Notes& notes);

// A number as a source writes it.
inline std::string number(int64_t value) { return std::to_string(value); }
// Floor division and its remainder (0 to divisor - 1), for values packed as
// high * divisor + low.
inline int64_t floor_div(int64_t value, int64_t divisor) {
  int64_t q = value / divisor;
  if (value % divisor != 0 && (value < 0) != (divisor < 0)) --q;
  return q;
}
inline int64_t floor_mod(int64_t value, int64_t divisor) {
  return value - floor_div(value, divisor) * divisor;
}
// Whether a source's text field reads back as `text`: no comma or line end
// in it, and no blank at its start.
bool writable_text(const std::string& text);

}  // namespace tools::decompile

namespace tools::decompile {
// The records that hold stations: 1 to the returned count. A station record
// has a number or is named by a station marker cell; the name board texts
// stand above it.
int station_count(const model::Scenario& files);
}  // namespace tools::decompile
