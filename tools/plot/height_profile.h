// The height of the line, integrated from its gradients: 0 at the start,
// each cell's gradient held over its 50 metres. A cell that no gradient
// entry set holds 0 and is level, so a line without gradients is flat.
#pragma once

#include <vector>

#include "model/scenario.h"

namespace tools::plot {

// A cell's gradient in per mille, rising positive: the stored byte less
// 100, and 0 where no entry set it.
int gradient_per_mille(const model::Cell& cell);

// The height in metres at each cell boundary: element i stands at metre
// 50 * i, so there is one more than there are cells.
std::vector<double> line_heights(const std::vector<model::Cell>& cells);

}  // namespace tools::plot
