// Where an entry that loses a cell or a repeat code to a station could stand
// instead: the nearest positions before and after its own that clear the
// station's marker cell and, for a signal, the station's approach codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/source_record.h"
#include "model/scenario.h"

namespace compiler::checks {

// The cells a station writes: its marker, and its approach codes.
struct StationCells {
  std::optional<int64_t> marker;
  std::vector<int64_t> approach;
};

// What to write instead, as the end of a warning: "move the signal at
// 11150 m to 10750 m or less, or to 11700 m or more". Every position said
// clears the station under the compiler's own rounding and passes the
// range rule; when none does, it says so without a number.
// A slowdown, whose cells move apart unevenly, is said at single starts,
// each also clear of every cell another entry took.
std::string move_clear_of(const model::Scenario& model, const SourceRecord& record, int entry,
                          const StationCells& station);

}  // namespace compiler::checks
