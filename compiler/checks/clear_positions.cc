#include "compiler/checks/clear_positions.h"

#include <algorithm>
#include <optional>

#include "compiler/keyword_fields.h"
#include "compiler/range_rule.h"
#include "compiler/train_builders.h"
#include "model/rounding.h"

namespace compiler::checks {
namespace {

std::string metres(int64_t m) { return std::to_string(m) + " m"; }

// Positions are suggested as multiples of 50, which no rounding moves: a
// point feature at 50 j stands in cell j + 1, a stretch starts in cell j.
struct Clear {
  std::optional<int64_t> at_most;   // every position up to it is clear
  std::optional<int64_t> at_least;  // every position from it on is clear
};

// An entry of one cell, clear of the cells `taken`; `offset` is 1 for a
// point feature, 0 for a stretch; `first` the least position it may take.
Clear one_cell_clear(const model::Scenario& model, const std::vector<int64_t>& taken, int offset,
                     int64_t first) {
  Clear clear;
  if (taken.empty()) return clear;
  const int64_t low = *std::min_element(taken.begin(), taken.end());
  const int64_t high = *std::max_element(taken.begin(), taken.end());
  // Cell c is position 50 (c - offset).
  const int64_t before = 50 * (low - 1 - offset);
  const int64_t after = 50 * (high + 1 - offset);
  if (before >= first) clear.at_most = before;
  if (within_range(model, after)) clear.at_least = after;
  return clear;
}

// The signal cells whose cell or repeat codes meet the station's cells.
std::vector<int64_t> signal_cells_meeting(const StationCells& station) {
  std::vector<int64_t> cells;
  if (station.marker) cells.push_back(*station.marker);
  for (int64_t a : station.approach)
    for (int k = 2; k <= kSignalRepeatReach; k += 2) cells.push_back(a + k);
  return cells;
}

std::string said(const SourceEntry& entry, const Clear& clear) {
  const std::string who = describe(entry);
  if (clear.at_most && clear.at_least)
    return "move " + who + " to " + metres(*clear.at_most) + " or less, or to " +
           metres(*clear.at_least) + " or more";
  if (clear.at_most) return "move " + who + " to " + metres(*clear.at_most) + " or less";
  if (clear.at_least) return "move " + who + " to " + metres(*clear.at_least) + " or more";
  return "no position on this line keeps " + who + " clear of the station: move the station";
}

// The cells a slowdown starting at `start` claims.
std::vector<int64_t> slowdown_claims(const SlowdownEntry& s) {
  const SlowdownCells c = slowdown_cells(s.start, s.length);
  std::vector<int64_t> cells = {c.start, c.end};
  if (c.has_board) {
    cells.push_back(c.board);
    if (s.f_ta != 0)
      for (int i = 0; i < 4; ++i) cells.push_back(c.before_board - i);
  }
  return cells;
}

// A slowdown's cells do not keep their distances as it moves (its board
// comes and goes at 1500 m), so each start said is tried as it is: the
// nearest start, a multiple of 50, before and after its own.
std::string slowdown_clear_of(const model::Scenario& model, const SourceRecord& record, int index,
                              const StationCells& station) {
  const SourceEntry& entry = record.entry(index);
  if (!station.marker || entry.numbers.size() < 5) return said(entry, {});
  constexpr int kStart = field_number(kSlowdownFields, "start");
  constexpr int kLength = field_number(kSlowdownFields, "length");
  constexpr int kFta = field_number(kSlowdownFields, "f_ta");
  SlowdownEntry s;
  s.start = static_cast<int32_t>(entry.numbers[kStart - 1]);
  s.length = static_cast<int32_t>(entry.numbers[kLength - 1]);
  s.f_ta = static_cast<int32_t>(entry.numbers[kFta - 1]);
  const auto clear_at = [&](int64_t start) {
    if (start < 0 || !within_range(model, start)) return false;
    SlowdownEntry moved = s;
    moved.start = static_cast<int32_t>(start);
    if (!slowdown_fits(model, moved)) return false;
    for (int64_t c : slowdown_claims(moved))
      if (c == *station.marker ||
          (!model::is_free(model.cell(static_cast<int32_t>(c))) && record.cell_owner(c) != index))
        return false;
    return true;
  };
  // Its cells lie within a few dozen cells of its start; past those the
  // marker is no longer among them.
  constexpr int64_t kFarthest = 200;
  const int64_t here = s.start / 50;
  std::optional<int64_t> before;
  std::optional<int64_t> after;
  for (int64_t j = here; j >= here - kFarthest && !before; --j)
    if (j * 50 < s.start && clear_at(j * 50)) before = j * 50;
  for (int64_t j = here + 1; j <= here + kFarthest && !after; ++j)
    if (clear_at(j * 50)) after = j * 50;
  const std::string who = describe(entry);
  if (before && after)
    return "move " + who + " to start at " + metres(*before) + " or at " + metres(*after);
  if (before || after) return "move " + who + " to start at " + metres(before ? *before : *after);
  return said(entry, {});
}

}  // namespace

std::string move_clear_of(const model::Scenario& model, const SourceRecord& record, int index,
                          const StationCells& station) {
  const SourceEntry& entry = record.entry(index);
  std::vector<int64_t> taken;
  if (station.marker) taken.push_back(*station.marker);
  switch (entry.kind) {
    case EntryKind::kSignal:
      return said(entry, one_cell_clear(model, signal_cells_meeting(station), 1, kSignalMinimum));
    case EntryKind::kSpeedBoard:
    case EntryKind::kNameBoard:
      return said(entry, one_cell_clear(model, taken, 1, 0));
    case EntryKind::kAbbattimento:
      return said(entry, one_cell_clear(model, taken, 0, 0));
    case EntryKind::kSlowdown:
      return slowdown_clear_of(model, record, index, station);
    default:
      return said(entry, {});
  }
}

}  // namespace compiler::checks
