// Where the names of stations and boards go, so that no two of them overlap
// and none covers the line's start or end mark. Pure: page pixels in,
// page pixels out, the same answer for the same question on every machine.
//
// The names are drawn in the page's monospace font and their width is
// estimated, not measured: a fixed advance per character that is wider than
// the monospace fonts a browser picks (their advance is 0.6 em), and a
// margin each side, so the drawn text stays inside its estimated box.
#pragma once

#include <string_view>
#include <vector>

namespace tools::plot::labels {

inline constexpr char kFontFamily[] = "monospace";
inline constexpr double kEmPerCharacter = 0.62;
inline constexpr double kSideMargin = 2;
// How far a drawn text reaches above and below its baseline, in em: at
// least what the monospace fonts give their lines (0.93 and 0.24 em).
inline constexpr double kAscent = 0.95;
inline constexpr double kDescent = 0.3;

// The estimated width of `text` drawn at `font_size` pixels, both margins
// included. A character of the wide East Asian blocks counts twice.
double text_width(std::string_view text, double font_size);

struct Box {
  double x0, y0, x1, y1;
  // Boxes that only touch do not overlap.
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The box of a text `width` wide (text_width) whose start, or with `end`
// its end, is at x.
inline Box text_box(double x, double baseline, bool end, double width, double font_size) {
  const double x0 = end ? x + kSideMargin - width : x - kSideMargin;
  return {x0, baseline - kAscent * font_size, x0 + width, baseline + kDescent * font_size};
}

// Labels in rows under objects along the distance axis. Each label names
// the object at page x `anchor`. A mark stands across every row.
struct Wanted {
  double anchor;
  double width;  // text_width of its text
};
struct Mark {
  double anchor;  // the page x of the metre it stands at
  double x0, x1;  // what it covers, a little room around it included
};

// The text starts this far right of its anchor, or ends this far left of it.
inline constexpr double kOffset = 5;
// A leader line from the object down to a label in a further row is this
// wide in the rows it crosses, so that no label covers it.
inline constexpr double kLeaderHalfWidth = 1;

struct Placed {
  int row;        // 0: right under the object; further rows have a leader line
  bool before;    // the text ends left of the anchor rather than starting right of it
  double text_x;  // where the text starts (or, `before`, ends)
  double x0, x1;  // its box, margins included
  bool clear;     // false only when no row had room: a label wider than the room beside the marks
};

// Places each label in the first of these spots that is free: right of its
// anchor in row 0, left of it in row 0, right in row 1, left in row 1, and
// so on. A spot is free when its box lies within [left, right], overlaps no
// mark, no label and no leader, and keeps the order of the anchors: a box
// left of another's has the anchor that is not right of the other's. The
// viewer zooms by spreading the anchors apart and keeps every text's pixel
// offset from its anchor, so that order keeps the boxes apart at every zoom
// at least as close as this one. A label in a further row has its leader
// free in every row it crosses, unless no row offers that; a leader never
// decides between overlap and none. The labels are placed from right to left
// by anchor (ties in the order given); the answer is in the order given.
std::vector<Placed> place_along(const std::vector<Wanted>& wanted, const std::vector<Mark>& marks,
                                double left, double right);

// How many rows the placed labels take.
int rows_used(const std::vector<Placed>& placed);

}  // namespace tools::plot::labels
