/*
 * Turns the decoded cell track and plan into JSON and plain text for display. describe_cells
 * builds one JSON tree of the non-plain cells plus one run list per profile. The write functions
 * stream straight to an ostream, so the largest tables are never built as a tree. runs cuts every
 * profile into runs of equal neighbouring values, and kProfiles fixes the order in which those
 * appear in both forms.
 */
#include "tools/decode/decode.h"

#include <charconv>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "tools/present/cell.h"
#include "tools/present/place.h"
#include "tools/present/record.h"

namespace tools::decode {
namespace {

using json = nlohmann::ordered_json;

// Runs of equal values of one stretch field, as "first-last value".
template <class Field>
json runs(const std::vector<model::Cell>& cells, Field field) {
  // The loop runs one past the end, so the last run is closed when i == size; an empty track gives
  // an empty array. Values 5, 5, 7 give {0-1: 5} and {2-2: 7}.
  json out = json::array();
  size_t start = 0;
  for (size_t i = 1; i <= cells.size(); ++i) {
    if (i == cells.size() || field(cells[i]) != field(cells[start])) {
      out.push_back({{"first_cell", start}, {"last_cell", i - 1}, {"value", field(cells[start])}});
      start = i;
    }
  }
  return out;
}

// The shortest text that reads back as exactly the same double.
std::string format_double(double v) {
  char buffer[64];
  // std::to_chars with no format or precision writes the shortest form that reads back exactly, so
  // 0.1 becomes "0.1"; 64 bytes hold any double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

// A gradient byte is the gradient + 100; 0 is a cell no gradient entry reached.
json gradient_value(uint8_t byte) { return byte == 0 ? json(nullptr) : json(byte - 100); }

// Any name other than the first two falls through to adhesion. The speed byte is multiplied by 5,
// so 16 shows as 80. A gradient byte of 95 shows as -5. Adhesion is widened to int so the JSON
// holds a plain number.
json profile(const std::vector<model::Cell>& cells, std::string_view name) {
  if (name == "gradient_per_mille")
    return runs(cells, [](const model::Cell& c) { return gradient_value(c.gradient); });
  if (name == "speed_limit_kmh")
    return runs(cells, [](const model::Cell& c) { return c.speed_limit * 5; });
  return runs(cells, [](const model::Cell& c) { return int{c.adhesion}; });
}

// Fixes the order of the profile keys in describe_cells and of the profile sections in
// write_cells_text.
constexpr std::string_view kProfiles[] = {"gradient_per_mille", "speed_limit_kmh", "adhesion"};

}  // namespace

json describe_cells(const std::vector<model::Cell>& cells) {
  json items = json::array();
  for (size_t i = 0; i < cells.size(); ++i)
    if (!present::is_plain_cell(cells[i])) items.push_back(present::describe_cell(cells[i], i));
  json described = {
      {"cell_count", cells.size()},
      {"cells", items},
  };
  for (std::string_view name : kProfiles) described[std::string(name)] = profile(cells, name);
  return described;
}

void write_line_geometry_json(const model::LineTable& table, std::ostream& out) {
  // Point by point, laid out as json::dump(2) lays it out: the tree of the
  // longest plan would take far more memory than its text.
  const auto number = [](const model::Variant& v) {
    // An empty value prints as null. Other values go through json::dump, so each number is written
    // as dump(2) would write it.
    return v.tag == model::Variant::kEmpty ? std::string("null") : json(v.value).dump();
  };
  out << "{\n  \"last_metre\": " << table.last_row() << ",\n  \"points_metre_x_y\": [";
  for (int32_t m = 0; m <= table.last_row(); ++m)
    out << (m == 0 ? "\n" : ",\n") << "    [\n      " << m << ",\n      " << number(table.at(m, 0))
        << ",\n      " << number(table.at(m, 1)) << "\n    ]";
  // With no points the array closes on the same line, giving [] as dump(2) does for an empty
  // array.
  out << (table.last_row() >= 0 ? "\n  ]\n}\n" : "]\n}\n");
}

void write_service_text(const present::ServiceTable& t, std::ostream& out) {
  // Two passes over the same range put every station text before any board text, whatever their
  // order in the table. The records from the first progressive to the end then follow in table
  // order.
  for (int i = 1; i <= model::kFirstSignTextRecord; ++i)
    if (present::record_use(t[static_cast<size_t>(i)]) == present::RecordUse::kStation)
      out << present::record_text(t, i) << "\n";
  for (int i = 1; i <= model::kFirstSignTextRecord; ++i)
    if (present::record_use(t[static_cast<size_t>(i)]) == present::RecordUse::kBoardText)
      out << present::record_text(t, i) << "\n";
  for (int i = model::kProgressiveTre; i < model::kServiceRecords; ++i)
    out << present::record_text(t, i) << "\n";
}

void write_cells_text(const std::vector<model::Cell>& cells, std::ostream& out) {
  // Cell by cell, so that no tree of the whole track is built.
  out << cells.size() << " cells\n";
  for (size_t i = 0; i < cells.size(); ++i) {
    if (present::is_plain_cell(cells[i])) continue;
    out << present::cell_span_text(static_cast<int64_t>(i)) << ": "
        << present::cell_text(present::describe_cell(cells[i], i)) << "\n";
  }
  for (std::string_view name : kProfiles) {
    for (const json& r : profile(cells, name))
      out << name << " cells " << r["first_cell"] << "-" << r["last_cell"] << ": "
          << (r["value"].is_null() ? "not set" : r["value"].dump()) << "\n";
  }
}

void write_line_geometry_text(const model::LineTable& table, std::ostream& out) {
  out << "metre, x, y\n";
  for (int32_t m = 0; m <= table.last_row(); ++m) {
    out << m;
    for (int col = 0; col < 2; ++col) {
      const model::Variant& v = table.at(m, col);
      out << ", "
          << (v.tag == model::Variant::kEmpty ? std::string("empty") : format_double(v.value));
    }
    out << "\n";
  }
}

}  // namespace tools::decode
