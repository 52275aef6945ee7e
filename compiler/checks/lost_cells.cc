// A cell's content or repeat code lost to an entry written later.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "compiler/checks/clear_positions.h"
#include "compiler/checks/entry_view.h"
#include "compiler/entry_names.h"
#include "compiler/keyword_fields.h"
#include "compiler/warnings.h"

namespace compiler::checks {
namespace {

class LostCells : Family {
 public:
  using Family::Family;
  void run() {
    replaced_by_station_markers();
    replaced_repeat_codes();
  }

 private:
  // The cells station entry `station` wrote: its marker, which it still
  // owns, and its approach codes.
  StationCells station_cells(int station) const {
    StationCells cells;
    for (int64_t c = 0; c <= model_.cell_last; ++c)
      if (record_.cell_owner(c) == station &&
          model_.cell(static_cast<int32_t>(c)).kind == model::kind::kStationMarker)
        cells.marker = c;
    for (const SourceRecord::RepeatCodeWrite& w : record_.repeat_code_writes())
      if (w.entry == station) cells.approach.push_back(w.cell);
    return cells;
  }

  // The hint for a signal and a station whose codes meet: where the signal
  // could stand instead.
  std::string move_apart(int a, int b) const {
    const bool a_is_station = entry(a).kind == EntryKind::kStation;
    const int station = a_is_station ? a : b;
    const int other = a_is_station ? b : a;
    if (entry(station).kind != EntryKind::kStation || entry(other).kind == EntryKind::kStation)
      return "move one of them";
    return move_clear_of(model_, record_, other, station_cells(station));
  }

  // A station's marker takes its cell whatever it holds: a board, signal,
  // slowdown or abbattimento placed there before is lost.
  void replaced_by_station_markers() {
    constexpr int kPosition = field_number(kStationFields, "position");
    for (const SourceRecord::Replacement& r : record_.replaced_cells()) {
      const SourceEntry& e = entry(r.lost);
      const SourceEntry& station = entry(r.by);
      if (station.kind != EntryKind::kStation || !usable(e)) continue;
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
                                 "round(end / 50 - 1), replaces whatever the cell holds; " +
                                 move_clear_of(model_, record_, r.lost, station_cells(r.by)));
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
    for (const SourceRecord::RepeatCodeWrite& w : record_.repeat_code_writes())
      if (usable(entry(w.entry))) codes.push_back(w);
    std::unordered_map<int64_t, size_t> last_in_cell;
    for (size_t a = 0; a < codes.size(); ++a) last_in_cell[codes[a].cell] = a;
    std::vector<std::pair<int, int>> told;  // (entry, the entry that replaced its code)
    for (const SourceRecord::RepeatCodeWrite& lost : codes) {
      const SourceRecord::RepeatCodeWrite& last = codes[last_in_cell[lost.cell]];
      if (last.entry == lost.entry || last.code == lost.code) continue;
      // Signals a few cells apart share their repeat cells by design of
      // their spacing; a station's approach codes are another thing.
      if (entry(lost.entry).kind != EntryKind::kStation &&
          entry(last.entry).kind != EntryKind::kStation)
        continue;
      if (!model_.valid_cell(lost.cell) ||
          model_.cell(static_cast<int32_t>(lost.cell)).repeat_code != last.code)
        continue;
      if (std::find(told.begin(), told.end(), std::pair{lost.entry, last.entry}) != told.end())
        continue;
      told.emplace_back(lost.entry, last.entry);
      const SourceEntry& e = entry(lost.entry);
      const SourceEntry& other = entry(last.entry);
      // Both a signal's and a station's first field is its position.
      static_assert(field_number(kSignalFields, "p") == 1 &&
                    field_number(kStationFields, "position") == 1);
      Diagnostic d = warning(field(e, 1), "the repeat code " + std::to_string(lost.code) + " of " +
                                              describe(e) + " in cell " +
                                              std::to_string(lost.cell) + " is replaced by the " +
                                              std::to_string(last.code) + " of " + describe(other) +
                                              ": a cell keeps one repeat code, the one written "
                                              "last; " +
                                              move_apart(lost.entry, last.entry));
      d.notes.push_back({other.keyword_at, describe(other) + " writes " +
                                               std::to_string(last.code) + " into cell " +
                                               std::to_string(lost.cell)});
      add(std::move(d));
    }
  }
};

}  // namespace

void lost_cells(const EntryView& view, std::vector<Diagnostic>& out) { LostCells(view, out).run(); }

}  // namespace compiler::checks
