// The cell an entry of the sources stands in, for the plot's and the language
// server's hovers: the place of an entry is its metres with this cell
// (place.h).
#pragma once

#include <cstdint>
#include <optional>

#include "compiler/source_record.h"

namespace tools::present {

// The cell an entry's own position addresses, by the grammar table's rule for
// its keyword (a point or a stretch). None for entries without a position and
// for those placed by other rules (a station's marker follows its platform's
// end, a curve is plan metres).
std::optional<int64_t> entry_cell(const compiler::SourceEntry& entry);

}  // namespace tools::present
