// Turns the compiled tables back into readable form: settings by name,
// stations with their extents and times, board texts, every non-empty cell
// with its kind named and its packed values unpacked, the plan.
#pragma once

#include <array>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/scenario.h"

namespace tools::decode {

// Every cell that is not plain, described as tools/present describes a cell,
// and the runs of the stretch values; objects keep their keys in order. The
// service table is described by tools/present (describe_service).
nlohmann::ordered_json describe_cells(const std::vector<model::Cell>& cells);
// The plan as one JSON document, {"last_metre", "points_metre_x_y": [[m, x, y], ...]},
// written point by point.
void write_line_geometry_json(const model::LineTable& table, std::ostream& out);

// The same as plain text, one item per line, written as it is made.
void write_service_text(const std::array<model::ServiceRecord, model::kServiceRecords>& t,
                        std::ostream& out);
void write_cells_text(const std::vector<model::Cell>& cells, std::ostream& out);
void write_line_geometry_text(const model::LineTable& table, std::ostream& out);

}  // namespace tools::decode
