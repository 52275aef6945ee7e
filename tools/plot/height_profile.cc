#include "tools/plot/height_profile.h"

namespace tools::plot {

int gradient_per_mille(const model::Cell& cell) {
  return cell.gradient == 0 ? 0 : cell.gradient - 100;
}

std::vector<double> line_heights(const std::vector<model::Cell>& cells) {
  std::vector<double> heights(cells.size() + 1, 0.0);
  // Summed in whole millimetres (50 m at g per mille rises 50 g mm), so
  // that a long line gathers no rounding.
  long long millimetres = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    millimetres += 50LL * gradient_per_mille(cells[i]);
    heights[i + 1] = static_cast<double>(millimetres) / 1000.0;
  }
  return heights;
}

}  // namespace tools::plot
