/*
 * Formats places on the line as text, with cell n covering metres n*50 to n*50+50, and finds a
 * station record's marker cell.
 */
#include "tools/present/place.h"

namespace tools::present {

std::string position_text(int64_t metres, int64_t cell) {
  return std::to_string(metres) + " m (cell " + std::to_string(cell) + ")";
}

std::string cell_span_text(int64_t cell) {
  return "cell " + std::to_string(cell) + " (" + std::to_string(cell * 50) + " to " +
         std::to_string(cell * 50 + 50) + " m)";
}

std::optional<int64_t> station_cell(const std::vector<model::Cell>& cells, int record) {
  // A linear scan returns the first matching marker, so a later duplicate is never reported.
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].kind == model::kind::kStationMarker && cells[i].value_a == record)
      return static_cast<int64_t>(i);
  return std::nullopt;
}

}  // namespace tools::present
