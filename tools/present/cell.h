// A cell of the cell file, described once: its kind named, its packed values
// unpacked by kind (a signal's s1, d1 ... tempo, a board's two speed groups),
// its repeat code, tunnel type and signal time where it has them. `decode`
// lists cells so, in text and JSON, and the hovers of the plot and the
// language server show a cell's values in the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "model/scenario.h"

namespace tools::present {

// A cell with nothing but the stretch values that every cell carries.
bool is_plain_cell(const model::Cell& c);

// {"cell", "metre", "kind", "kind_name", "values"?, "repeat_code"?,
// "tunnel_type"?, "signal_time"?}; keys keep this order, and a signal's
// values theirs (s1, d1, s2 ...). `index` is the cell's: cell 1 carries the
// fixed value and the plain competition code.
nlohmann::ordered_json describe_cell(const model::Cell& c, size_t index);

// The description as one line of text, without the cell's place:
// "signal: s1 4, d1 0, ..., repeat code 42 (...)".
std::string cell_text(const nlohmann::ordered_json& described);

// What a repeat code stands for: "42 (signal sx*3+dx = 4, k = 2)".
std::string repeat_text(uint8_t code);

}  // namespace tools::present
