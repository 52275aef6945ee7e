// The height of the line, integrated from its gradients, and its track in
// the plot.
#include "tools/plot/height_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_texts/writers.h"
#include "compiler/compile.h"
#include "tests/support/mini_xml.h"
#include "tests/support/scenario_sources.h"
#include "tools/plot/plot.h"

namespace {

std::vector<model::Cell> cells_with_gradients(const std::vector<uint8_t>& bytes) {
  std::vector<model::Cell> cells(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) cells[i].gradient = bytes[i];
  return cells;
}

TEST(HeightProfile, ALineWithNoGradientEntryIsFlat) {
  EXPECT_EQ(tools::plot::line_heights(cells_with_gradients({0, 0, 0, 0})),
            (std::vector<double>{0, 0, 0, 0, 0}));
  EXPECT_EQ(tools::plot::line_heights({}), std::vector<double>{0});
}

TEST(HeightProfile, EachCellsGradientHoldsOverItsFiftyMetres) {
  // Level (no entry), level (an entry of 0), up 5 per mille twice, down 3,
  // then no entry again: the byte holds the gradient plus 100.
  EXPECT_EQ(tools::plot::line_heights(cells_with_gradients({0, 100, 105, 105, 97, 0})),
            (std::vector<double>{0, 0, 0, 0.25, 0.5, 0.35, 0.35}));
  // A long climb gathers no rounding: 20,000 cells at 1 per mille rise
  // exactly 1000 m.
  const std::vector<double> long_climb =
      tools::plot::line_heights(std::vector<model::Cell>(20000, model::Cell{.gradient = 101}));
  EXPECT_EQ(long_climb.back(), 1000.0);
  EXPECT_EQ(long_climb[1], 0.05);
}

// The height track of the built-in line: its stretches follow the gradient
// entries, each hover gives the heights at both ends and the entry with its
// file:line, and the line ends where the gradients take it.
TEST(HeightProfile, TheTrackShowsEachStretchWithItsEntry) {
  compiler::Sources sources;
  sources.scenario_name = builtin_texts::kScenarioName;
  sources.train_number = builtin_texts::kTrainNumber;
  const std::vector<std::string> line(builtin_texts::line_source_lines().begin(),
                                      builtin_texts::line_source_lines().end());
  const std::vector<std::string> train(builtin_texts::train_source_lines().begin(),
                                       builtin_texts::train_source_lines().end());
  sources.line =
      compiler::text_source(testing_support::source_text(line), model::FileKind::kLineSource);
  sources.train =
      compiler::text_source(testing_support::source_text(train), model::FileKind::kTrainSource);
  const compiler::CompileResult compiled = compiler::compile_sources(std::move(sources));
  ASSERT_EQ(compiled.status, 0);
  const testing_support::XmlElement root =
      testing_support::parse_xml(tools::plot::plot_svg(compiled.model, &compiled));
  const testing_support::XmlElement* steps = root.by_id("height-steps");
  ASSERT_NE(steps, nullptr);
  const std::vector<const testing_support::XmlElement*> rects = steps->all("rect");
  ASSERT_GT(rects.size(), 3u);
  const std::vector<double> heights = tools::plot::line_heights(compiled.model.cell_track);
  size_t with_entry = 0;
  std::string previous_end = "0.00";
  for (const testing_support::XmlElement* r : rects) {
    // Each stretch starts at the height the one before ended.
    EXPECT_EQ(r->attribute("data-h0"), previous_end);
    previous_end = r->attribute("data-h1");
    const std::string hover = r->children.empty() ? "" : r->children[0].text;
    if (hover.find("pendenza") != std::string::npos) {
      ++with_entry;
      EXPECT_NE(hover.find("_linea.txt:"), std::string::npos) << hover;
    }
  }
  EXPECT_GT(with_entry, 3u);
  // The last stretch ends at the height of the last cell boundary it covers.
  const size_t last_cell = static_cast<size_t>(std::stod(rects.back()->attribute("data-m1")) / 50);
  char end[32];
  std::snprintf(end, sizeof end, "%.2f", heights[last_cell]);
  EXPECT_EQ(previous_end, end);
}

}  // namespace
