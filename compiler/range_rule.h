// The range rule: an entry at metre p is accepted when (p + margin) / 50,
// unrounded, is at most the last cell index. Both passes use it.
#pragma once

#include <cstdint>

#include "compiler/keyword_fields.h"
#include "model/scenario.h"

namespace compiler {

// The margins, kRangeMargin and kStationRangeMargin, are written with the
// other limits in the grammar table (keyword_fields.h).

// (p + margin) / 50 <= cell_last, in whole numbers, which is exact.
inline bool within_range(const model::Scenario& model, int64_t p, int margin = kRangeMargin) {
  return p + margin <= int64_t{50} * model.cell_last;
}

// The last position that passes the rule.
inline int64_t last_position_in_range(const model::Scenario& model, int margin = kRangeMargin) {
  return int64_t{50} * model.cell_last - margin;
}

}  // namespace compiler
