/*
 * Turns a cell into an ordered JSON description and that description into one line of text.
 * cell_values unpacks the packed integers by kind, and describe_cell wraps them with the cell's
 * index, its metre (index times 50), its kind and kind name, adding repeat code, tunnel type and
 * signal time only where they are nonzero. cell_text then walks that JSON in its key order, using
 * repeat_text for the repeat code. is_plain_cell is a separate test that holds only when the kind
 * and every value field are zero.
 */
#include "tools/present/cell.h"

#include "model/kind_names.h"

namespace tools::present {
namespace {

using json = nlohmann::ordered_json;

// The unpacked values of a cell, by kind.
json cell_values(const model::Cell& c) {
  json v = json::object();
  switch (c.kind) {
    case model::kind::kSignal: {
      // value_d = rapp * 10 + sx * 3 + dx, with dx below 3.
      int rem = c.value_d % 10;
      v = {{"s1", c.value_a / 10},   {"d1", c.value_a % 10}, {"s2", c.value_b / 10},
           {"d2", c.value_b % 10},   {"s3", c.value_c / 10}, {"d3", c.value_c % 10},
           {"rapp", c.value_d / 10}, {"sx", rem / 3},        {"dx", rem % 3},
           {"tempo", c.signal_time}};
      break;
    }
    case model::kind::kSlowdownEnd:
    case model::kind::kSlowdownStart:
      v = {{"speed", c.value_a}, {"d_v", c.value_b}, {"f_tt", c.value_c}};
      break;
    case model::kind::kWarningBoard:
      v = {{"speed", c.value_a}, {"d_v", c.value_b}};
      break;
    case model::kind::kPreWarning:
      v = {{"step", c.value_a}, {"d_v_step", c.value_b}};
      break;
    // Example: value_a 2832 gives a first-group a of 28 * 5 = 140 and a second-group a of 32 * 5 =
    // 160; value_d 10 gives stripes 1 and 0.
    case model::kind::kSpeedBoard:
      // Each value holds the first group's speed / 5 in its high two digits
      // and the second group's in its low two.
      v = {{"first_group",
            {{"a", c.value_a / 100 * 5},
             {"b", c.value_b / 100 * 5},
             {"c", c.value_c / 100 * 5},
             {"stripes", c.value_d / 10}}},
           {"second_group",
            {{"a", c.value_a % 100 * 5},
             {"b", c.value_b % 100 * 5},
             {"c", c.value_c % 100 * 5},
             {"stripes", c.value_d % 10}}}};
      break;
    case model::kind::kStationMarker:
      v = {{"station_record", c.value_a}};
      break;
    case model::kind::kMarker:
      v = {{"value", c.value_a}};
      break;
    case model::kind::kNameBoard:
      v = {{"text_record", c.value_a}};
      break;
    // Other kinds list their raw fields only when one is nonzero; otherwise v stays an empty
    // object and describe_cell leaves out "values".
    default:
      if (c.value_a || c.value_b || c.value_c || c.value_d)
        v = {{"value_a", c.value_a},
             {"value_b", c.value_b},
             {"value_c", c.value_c},
             {"value_d", c.value_d}};
  }
  return v;
}

}  // namespace

bool is_plain_cell(const model::Cell& c) {
  return c.kind == 0 && c.value_a == 0 && c.value_b == 0 && c.value_c == 0 && c.value_d == 0 &&
         c.signal_time == 0 && c.repeat_code == 0 && c.tunnel_type == 0;
}

json describe_cell(const model::Cell& c, size_t index) {
  json item = {{"cell", index},
               {"metre", index * 50},
               {"kind", c.kind},
               {"kind_name", model::kind_name(c.kind)}};
  json values = cell_values(c);
  // This replaces whatever cell_values gave, and even all-zero fields make a non-empty object, so
  // cell 1 always shows these four keys.
  if (index == 1 && c.kind == model::kind::kNothing)
    // Cell 1 carries the fixed value and the plain competition code.
    values = {{"fixed_value", c.value_a},
              {"plain_competition_code", c.value_b},
              {"value_c", c.value_c},
              {"value_d", c.value_d}};
  // An empty object means the cell has no unpacked values, so the key is left out rather than
  // written as {}.
  if (!values.empty()) item["values"] = values;
  if (c.repeat_code) item["repeat_code"] = c.repeat_code;
  if (c.tunnel_type) item["tunnel_type"] = c.tunnel_type;
  // A signal already shows its signal time as "tempo" among its values, so it is added here only
  // for other kinds.
  if (c.kind != model::kind::kSignal && c.signal_time) item["signal_time"] = c.signal_time;
  return item;
}

std::string cell_text(const json& c) {
  std::string out = c["kind_name"].get<std::string>();
  if (c.contains("values")) {
    const char* separator = ": ";
    // ordered_json keeps insertion order, so the text follows the same key order as the JSON.
    for (const auto& [key, value] : c["values"].items()) {
      out += separator + key + " ";
      separator = ", ";
      // Only a speed board's two groups are objects; every other value is a plain number.
      if (value.is_object())  // a board's group: "140/150/160 km/h stripes 0"
        out += value["a"].dump() + "/" + value["b"].dump() + "/" + value["c"].dump() +
               " km/h stripes " + value["stripes"].dump();
      else
        out += value.dump();
    }
  }
  if (c.contains("repeat_code")) out += ", repeat code " + repeat_text(c["repeat_code"]);
  if (c.contains("tunnel_type")) out += ", tunnel type " + c["tunnel_type"].dump();
  if (c.contains("signal_time")) out += ", signal time " + c["signal_time"].dump();
  return out;
}

std::string repeat_text(uint8_t code) {
  // Codes 81 to 84 give k from 1 to 4; code 80 itself takes the general branch, giving sx*3+dx = 8
  // and k 0.
  if (code > 80 && code <= 84) {
    return std::to_string(code) + " (before a signal with sx*3+dx = 8, or a station end, k = " +
           std::to_string(code % 10) + ")";
  }
  // Example: 42 gives "signal sx*3+dx = 4, k = 2".
  return std::to_string(code) + " (signal sx*3+dx = " + std::to_string(code / 10) +
         ", k = " + std::to_string(code % 10) + ")";
}

}  // namespace tools::present
