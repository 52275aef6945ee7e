// The placer of the station names along the distance axis: no two boxes
// overlap, none covers a mark, at the placed zoom and at every closer one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/plot/labels.h"

namespace {

using tools::plot::labels::kOffset;
using tools::plot::labels::Mark;
using tools::plot::labels::place_along;
using tools::plot::labels::Placed;
using tools::plot::labels::rows_used;
using tools::plot::labels::text_width;
using tools::plot::labels::Wanted;

constexpr double kLeft = 72, kRight = 1128;

TEST(LabelWidth, CountsCharactersNotBytesAndTheWideOnesTwice) {
  struct Case {
    const char* text;
    double characters;
  };
  for (const Case& c : {
           Case{"", 0}, Case{"ROMA TERMINI", 12}, Case{"CITT\xC3\x80", 5},  // a two-byte character
           Case{"\xE6\x9D\xB1\xE4\xBA\xAC", 4},                             // two wide characters
           Case{"A\xFF"
                "B",
                4},  // a byte that is not UTF-8, drawn as U+FFFD: counted wide
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(text_width(c.text, 10), c.characters * 6.2 + 4);
  }
}

// Boxes of the labels with the anchors spread `zoom` times further apart
// around `origin`, as the viewer draws them zoomed in.
struct Drawn {
  int row;
  double x0, x1;
};
std::vector<Drawn> zoomed(const std::vector<Wanted>& wanted, const std::vector<Placed>& placed,
                          double zoom, double origin) {
  std::vector<Drawn> out;
  for (size_t i = 0; i < placed.size(); ++i) {
    const double moved = origin + (wanted[i].anchor - origin) * zoom - wanted[i].anchor;
    out.push_back({placed[i].row, placed[i].x0 + moved, placed[i].x1 + moved});
  }
  return out;
}

// Every pair in a row apart, and every box clear of every mark, at the
// placed view and zoomed in on several places.
void expect_apart(const std::vector<Wanted>& wanted, const std::vector<Mark>& marks,
                  const std::vector<Placed>& placed) {
  ASSERT_EQ(placed.size(), wanted.size());
  for (double zoom : {1.0, 1.3, 2.0, 7.5, 40.0}) {
    for (double origin : {kLeft, 500.0, kRight}) {
      SCOPED_TRACE("zoom " + std::to_string(zoom) + " around " + std::to_string(origin));
      const std::vector<Drawn> boxes = zoomed(wanted, placed, zoom, origin);
      for (size_t i = 0; i < boxes.size(); ++i) {
        for (const Mark& m : marks) {
          const double moved = origin + (m.anchor - origin) * zoom - m.anchor;
          EXPECT_TRUE(boxes[i].x1 <= m.x0 + moved || m.x1 + moved <= boxes[i].x0)
              << "label " << i << " covers the mark at " << m.anchor;
        }
        for (size_t j = i + 1; j < boxes.size(); ++j)
          if (boxes[i].row == boxes[j].row) {
            EXPECT_TRUE(boxes[i].x1 <= boxes[j].x0 || boxes[j].x1 <= boxes[i].x0)
                << "labels " << i << " and " << j << " in row " << boxes[i].row;
          }
      }
    }
  }
  for (const Placed& p : placed) {
    EXPECT_TRUE(p.clear);
    EXPECT_GE(p.x0, kLeft);
    EXPECT_LE(p.x1, kRight);
  }
}

std::vector<Mark> line_marks(double start, double end) {
  return {{start, start - 1, start + 3}, {end, end - 3, end + 3}};
}

TEST(PlaceAlong, DenseLabelsTakeFurtherRowsAndStayApartAtEveryCloserZoom) {
  struct Fixture {
    const char* name;
    double first, step;
    size_t count;
    // Labels that must end left of their anchors, at the end mark, may
    // leave no row where a leader crosses no label.
    bool leaders_clear;
  };
  for (const Fixture& f : {
           Fixture{"3 px apart", 80, 3, 60, true},
           Fixture{"all on one place", 400, 0, 12, true},
           Fixture{"crowding the end mark", 880, 5, 24, false},
           Fixture{"at the start mark", kLeft, 1.5, 20, true},
       }) {
    SCOPED_TRACE(f.name);
    std::vector<Wanted> wanted;
    for (size_t i = 0; i < f.count; ++i)
      wanted.push_back({f.first + static_cast<double>(i) * f.step,
                        text_width(std::string(4 + i * 7 % 15, 'W'), 11)});
    const std::vector<Mark> marks = line_marks(kLeft, 1000);
    const std::vector<Placed> placed = place_along(wanted, marks, kLeft, kRight);
    expect_apart(wanted, marks, placed);
    EXPECT_GT(rows_used(placed), 1);
    // A leader runs from its object down through the rows above its label:
    // no label there covers it.
    if (!f.leaders_clear) continue;
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = 0; j < placed.size(); ++j)
        if (placed[j].row < placed[i].row && wanted[j].anchor != wanted[i].anchor) {
          EXPECT_FALSE(placed[j].x0 < wanted[i].anchor + 1 && wanted[i].anchor - 1 < placed[j].x1)
              << "label " << j << " covers the leader of " << i;
        }
  }
}

TEST(PlaceAlong, ALabelGoesRightOfItsAnchorUnlessAMarkOrTheFrameIsInTheWay) {
  const std::vector<Mark> marks = line_marks(kLeft, 1000);
  const double wide = text_width("ROMA TERMINI", 11);
  struct Case {
    const char* name;
    double anchor;
    bool before;
  };
  for (const Case& c : {
           Case{"at the start", kLeft, false},
           Case{"free", 500, false},
           Case{"its text would cross the end mark", 1000 - wide + 1, true},
           Case{"just clear of the end mark", 1000 - 3 - kOffset - wide + 2, false},
           Case{"past the end, near the frame's edge", 1110, true},
       }) {
    SCOPED_TRACE(c.name);
    const std::vector<Placed> placed = place_along({{c.anchor, wide}}, marks, kLeft, kRight);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].row, 0);
    EXPECT_EQ(placed[0].before, c.before);
    EXPECT_TRUE(placed[0].clear);
    EXPECT_DOUBLE_EQ(placed[0].text_x, c.anchor + (c.before ? -kOffset : kOffset));
  }
}

TEST(PlaceAlong, TheSameQuestionGetsTheSameAnswerInWhateverOrderItIsAsked) {
  std::vector<Wanted> wanted;
  wanted.reserve(30);
  for (int i = 0; i < 30; ++i) wanted.push_back({100.0 + i * 17 % 400, 40.0 + i * 13 % 70});
  const std::vector<Mark> marks = line_marks(kLeft, 700);
  const std::vector<Placed> once = place_along(wanted, marks, kLeft, kRight);
  const std::vector<Wanted> reversed(wanted.rbegin(), wanted.rend());
  const std::vector<Placed> backwards = place_along(reversed, marks, kLeft, kRight);
  ASSERT_EQ(backwards.size(), once.size());
  for (size_t i = 0; i < once.size(); ++i) {
    const Placed& a = once[i];
    const Placed& b = backwards[once.size() - 1 - i];
    EXPECT_EQ(a.row, b.row);
    EXPECT_EQ(a.before, b.before);
    EXPECT_EQ(a.x0, b.x0);
  }
  expect_apart(wanted, marks, once);
}

TEST(PlaceAlong, ALabelWiderThanTheRoomBesideTheMarksIsToldAndCoversNoOtherLabel) {
  const std::vector<Mark> marks = line_marks(kLeft, 300);
  const std::vector<Wanted> wanted = {{150, 60}, {160, 400}, {170, 50}};
  const std::vector<Placed> placed = place_along(wanted, marks, kLeft, kRight);
  EXPECT_TRUE(placed[0].clear);
  EXPECT_FALSE(placed[1].clear);
  EXPECT_TRUE(placed[2].clear);
  for (size_t i : {0, 2}) EXPECT_NE(placed[i].row, placed[1].row);
}

}  // namespace
