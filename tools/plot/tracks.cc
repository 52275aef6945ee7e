/*
 * Draws the tracks that lie under the plan on one distance axis, where each cell covers 50 m.
 * Every draw_ function adds its title room to `top`, draws a frame, fills it, and returns the
 * height it used so that the caller can stack the tracks. Gradient and speed both go through
 * step_profile, which joins equal consecutive cell values into steps, each with a transparent
 * hover area and a value label. The speed track adds an Overlay for the permitted speed. Stations
 * place their names with labels::place_along, keeping clear of the marks that line_start_mark and
 * line_end_mark describe.
 */
#include "tools/plot/tracks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/plot/curves.h"
#include "tools/plot/height_profile.h"
#include "tools/plot/labels.h"
#include "tools/plot/signal_marks.h"
#include "tools/plot/speed_profile.h"
#include "tools/plot/style.h"
#include "tools/present/record.h"

namespace tools::plot {
namespace {

using compiler::EntryKind;
using draw::Axis;
using draw::kClip;
using draw::kMargin;
using draw::kWidth;
using draw::num;
using draw::Page;
using draw::text;
using draw::title;

// The station names' rows: the first baseline under the track's top, and
// the step to the next.
constexpr double kFirstRow = 30;
constexpr double kRowHeight = 14;
constexpr double kStationFontSize = 11;

// Cells that begin before the end of what the axis shows.
size_t shown_cells(const model::Scenario& m, const Axis& axis) {
  // The count is the ceiling of the shown metres over 50, capped at the track's length: 6020 m
  // asks for 121 cells, but a 120-cell track gives 120.
  return std::min(m.cell_track.size(), static_cast<size_t>(std::ceil(axis.metres / 50)));
}

// The heading's baseline is 4 pixels above the frame, inside the title room the callers reserve.
void frame(Page& page, double top, double height, const std::string& heading,
           const std::string& id) {
  page.add(text(kMargin, top - 4, heading, "track-title", " font-weight=\"bold\""));
  page.add("<rect id=\"" + id + "-frame\" x=\"" + num(kMargin) + "\" y=\"" + num(top) +
           "\" width=\"" + num(kWidth - 2 * kMargin) + "\" height=\"" + num(height) +
           "\" fill=\"#f7f7f7\" stroke=\"#ccc\"/>");
}

// A stretch from metre m0 to m1 in one row of a track.
std::string span_rect(const Axis& axis, double m0, double m1, double y, double h,
                      const std::string& cls, const std::string& fill, const std::string& hover,
                      const std::string& extra = "") {
  // The width is at least 1.5 pixels, so a zero-length or tiny span stays visible and can still be
  // hovered.
  return "<rect class=\"" + cls + "\" x=\"" + num(axis.x(m0)) + "\" y=\"" + num(y) + "\" width=\"" +
         num(std::max(axis.x(m1) - axis.x(m0), 1.5)) + "\" height=\"" + num(h) + "\" fill=\"" +
         fill + "\"" + extra + Axis::span(m0, m1) + ">" + title(hover) + "</rect>";
}

// A point object at metre m: a bar `w` pixels wide centred on it.
std::string bar(const Axis& axis, double m, double y, double w, double h, const std::string& cls,
                const std::string& fill, const std::string& hover) {
  // The bar is centred by shifting it left by half its width from the metre's x.
  return "<rect class=\"" + cls + "\" x=\"" + num(axis.x(m) - w / 2) + "\" y=\"" + num(y) +
         "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\" fill=\"" + fill + "\"" +
         Axis::at(m) + ">" + title(hover) + "</rect>";
}

// Metres are truncated by the cast to long: 1234.9 reads "1234".
std::string metres_text(double m0, double m1) {
  return std::to_string(static_cast<long>(m0)) + " to " + std::to_string(static_cast<long>(m1)) +
         " m";
}

// A second line on a step profile's scale, dashed: the value of each cell,
// with its values and hovers only where it differs from the profile.
struct Overlay {
  std::string id;
  std::string heading;  // what its hover says the value is
  std::string colour;
  // The values are indexed by cell like the profile's values; step_profile reads one for every
  // shown cell, so the vector must be at least that long.
  std::vector<int> values;
  // What a hover on a stretch where it differs adds: the entry behind it.
  std::function<std::string(size_t first_cell, const std::string& what)> hover;
};

// A step profile: the value of each cell, a zero line, the value of each
// step written where there is room, and a hover area per step; an overlay
// beside it where given.
double step_profile(Page& page, const model::Scenario& m, const Hover& hover, const Axis& axis,
                    double top, const std::string& id, const std::string& heading,
                    const std::string& unit, EntryKind kind, const std::vector<int>& all_values,
                    const std::string& colour, const Overlay* overlay = nullptr) {
  // The title room comes first, so the frame starts below the heading.
  top += kTitleRoom;
  frame(page, top, kTrackHeight, heading, id);
  const size_t cells = shown_cells(m, axis);
  // Only the shown cells are copied; all_values must hold at least that many entries.
  const std::vector<int> values(all_values.begin(), all_values.begin() + cells);
  // Starting at lo 0 and hi 1 keeps the zero line in range and hi - lo above zero: an all-zero
  // track gives lo 0 and hi 1.
  int lo = 0, hi = 1;
  for (size_t i = 0; i < cells; ++i) {
    lo = std::min(lo, values[i]), hi = std::max(hi, values[i]);
    if (overlay) lo = std::min(lo, overlay->values[i]), hi = std::max(hi, overlay->values[i]);
  }
  auto y = [&](int v) {
    // The lowest value maps to 8 pixels above the frame's bottom and the highest to 12 pixels
    // below its top.
    return top + kTrackHeight - 8 - (v - lo) * (kTrackHeight - 20) / double(hi - lo);
  };
  page.add("<g id=\"" + id + "-zero\">" + "<line class=\"zero\" x1=\"" + num(kMargin) + "\" y1=\"" +
           num(y(0)) + "\" x2=\"" + num(kWidth - kMargin) + "\" y2=\"" + num(y(0)) +
           "\" stroke=\"#888\" stroke-dasharray=\"3 3\"/>" +
           text(kMargin - 4, y(0) + 4, "0", "scale", " text-anchor=\"end\"") + "</g>");
  // Only hi and lo get a scale label, and lo only when it is not zero, since the zero line already
  // says "0".
  page.add(text(kWidth - kMargin + 4, y(hi) + 4, std::to_string(hi), "scale"));
  if (lo != 0) page.add(text(kWidth - kMargin + 4, y(lo) + 4, std::to_string(lo), "scale"));

  // The polyline is drawn once on the base axis; the viewer scales it.
  const auto polyline = [&](const std::string& line_id, const std::vector<int>& of,
                            const std::string& line_colour, double width,
                            const std::string& extra) {
    std::string path = "<g" + std::string(kClip) + "><polyline id=\"" + line_id +
                       "\" class=\"profile\" fill=\"none\" stroke=\"" + line_colour +
                       "\" stroke-width=\"" + num(width) +
                       "\" vector-effect=\"non-scaling-stroke\"" + extra + " points=\"";
    // Each cell gives two points at the same height, one at each end, so the line is flat per cell
    // and jumps upright at changes.
    for (size_t i = 0; i < cells; ++i)
      path += num(axis.x(i * 50.0)) + "," + num(y(of[i])) + " " + num(axis.x(i * 50.0 + 50)) + "," +
              num(y(of[i])) + " ";
    // The trailing blank is removed; with no cells, nothing was added.
    if (cells) path.pop_back();
    page.add(path + "\"/></g>");
  };
  // The overlay goes under the profile: where the two agree, the profile
  // shows; where the overlay leaves it, its dashes show on their own.
  if (overlay)
    polyline(overlay->id, overlay->values, overlay->colour, 1, " stroke-dasharray=\"5 2\"");
  // The profile is drawn after the overlay so that it lies on top where the two agree.
  polyline(id, values, colour, 1.5, "");

  std::string areas = "<g id=\"" + id + "-steps\"" + kClip + ">",
              labels = "<g id=\"" + id + "-values\"" + kClip + ">";
  // Starting far to the left guarantees room for the first label.
  double last_label = -1e9;
  for (size_t i = 0; i < cells;) {
    const int v = values[i];
    size_t j = i;
    while (j + 1 < cells && values[j + 1] == v) ++j;
    // A step over cells 3 to 5 runs from 150 to 300 m.
    const double m0 = i * 50.0, m1 = (j + 1) * 50.0;
    const std::string what =
        heading + ": " + std::to_string(v) + " " + unit + ", " + metres_text(m0, m1);
    // The hover area covers the frame's full height at zero opacity, so any point above the step
    // picks it up.
    areas += span_rect(axis, m0, m1, top, kTrackHeight, "step", "white",
                       hover.stretch(kind, m0, 50, what), " fill-opacity=\"0\"");
    // A value is written at the start of its step when it leaves room for
    // the one before; the viewer shows more of them as it zooms in.
    const double x = axis.x(m0) + 2;
    // Labels closer than 28 pixels to the last shown one are still written but hidden, so the
    // viewer can reveal them when zoomed in.
    const bool room = x - last_label >= 28;
    if (room) last_label = x;
    labels += text(x, y(v) - 3, std::to_string(v), "step-value",
                   " fill=\"" + colour + "\" font-size=\"9\"" + Axis::at(m0) + " data-dx=\"2\"" +
                       (room ? "" : " visibility=\"hidden\""));
    // The scan jumps past the whole step to the next value.
    i = j + 1;
  }
  page.add(areas + "</g>");
  page.add(labels + "</g>");

  if (overlay) {
    // Where it leaves the profile: a hover area and its value, each stretch.
    std::string below = "<g id=\"" + overlay->id + "-steps\"" + kClip + ">",
                written = "<g id=\"" + overlay->id + "-values\"" + kClip + ">";
    for (size_t i = 0; i < cells;) {
      const int v = overlay->values[i];
      size_t j = i;
      // A stretch also breaks where agreement with the profile changes: overlay 60,60,60 against a
      // profile of 60,80,80 gives cell 0 (agrees) and cells 1 to 2 (differs).
      while (j + 1 < cells && overlay->values[j + 1] == v &&
             (overlay->values[j + 1] != values[j + 1]) == (v != values[i]))
        ++j;
      // Stretches where the overlay matches the profile get no area and no label.
      if (v != values[i]) {
        const double m0 = i * 50.0, m1 = (j + 1) * 50.0;
        const std::string what =
            overlay->heading + ": " + std::to_string(v) + " " + unit + ", " + metres_text(m0, m1);
        // The overlay's hover area is an 8-pixel strip centred on its line, not the full frame
        // height.
        below += span_rect(axis, m0, m1, y(v) - 4, 8, "step", "white", overlay->hover(i, what),
                           " fill-opacity=\"0\"");
        // Overlay values are written below their line (y + 11), while profile values sit above
        // theirs (y - 3), so the two don't collide.
        written += text(
            axis.x(m0) + 2, y(v) + 11, std::to_string(v), "step-value",
            " fill=\"" + overlay->colour + "\" font-size=\"9\"" + Axis::at(m0) + " data-dx=\"2\"");
      }
      i = j + 1;
    }
    page.add(below + "</g>");
    page.add(written + "</g>");
  }
  // The height returned matches every fixed-height track: title room, frame and gap.
  return kTitleRoom + kTrackHeight + kTrackGap;
}

}  // namespace

double draw_curve_band(Page& page, const model::Scenario& m, const Hover& hover, const Axis& axis,
                       double top) {
  top += kTitleRoom;
  frame(page, top, kBandHeight, "Curves (left above, right below; taller: sharper class)",
        "curves");
  // The centre line splits the band: left curves rise above it and right curves hang below it.
  const double mid = top + kBandHeight / 2;
  page.add("<line x1=\"" + num(kMargin) + "\" y1=\"" + num(mid) + "\" x2=\"" +
           num(kWidth - kMargin) + "\" y2=\"" + num(mid) + "\" stroke=\"#999\"/>");
  page.add("<g id=\"curves\"" + std::string(kClip) + ">");
  // Without line geometry, the band shows this note.
  if (!m.line_table.allocated()) page.add(text(kMargin + 6, mid - 4, "(no line geometry)", "note"));
  // Curve runs are asked for up to the shown metres, truncated to whole metres.
  for (const CurveRun& c : curve_runs(m.line_table, static_cast<long>(axis.metres))) {
    // The height grows with the class in sixths of half the band less 3 pixels: class 3 gets half
    // of that, and class 0 is drawn as class 1.
    const double h = (kBandHeight / 2 - 3) * std::max(c.curve_class, 1) / 6.0;
    char radius[48];
    std::snprintf(radius, sizeof radius, "%.0f", c.radius);
    // Class 0 is named "unknown" in the hover, though it is drawn as class 1.
    const std::string what = std::string(c.left ? "left" : "right") + " curve, class " +
                             (c.curve_class ? std::to_string(c.curve_class) : "unknown") +
                             " (radius " + radius + " m), " + metres_text(c.from, c.to);
    // Left rectangles end at the centre line and right ones start there.
    page.add(span_rect(axis, c.from, c.to, c.left ? mid - h : mid, h,
                       std::string("curve ") + (c.left ? "left" : "right"),
                       c.left ? style::kCurveLeft : style::kCurveRight,
                       hover.stretch(EntryKind::kCurve, c.from, 2, what)));
  }
  page.add("</g>");
  return kTitleRoom + kBandHeight + kTrackGap;
}

double draw_height(Page& page, const model::Scenario& m, const Hover& hover, const Axis& axis,
                   double top) {
  top += kTitleRoom;
  frame(page, top, kTrackHeight, "Height (m from the start, from the gradients)", "height");
  const size_t cells = shown_cells(m, axis);
  const std::vector<double> heights = line_heights(m.cell_track);
  double lo = 0, hi = 0;
  // Boundary heights 0 through `cells` are read, including the far end of the last shown cell, so
  // the heights must have one entry beyond the shown cells.
  for (size_t i = 0; i <= cells; ++i) lo = std::min(lo, heights[i]), hi = std::max(hi, heights[i]);
  // A range under 1 m is stretched to 1 m, so a flat line neither divides by zero nor fills the
  // frame's height.
  if (hi - lo < 1) hi = lo + 1;
  auto y = [&](double h) {
    return top + kTrackHeight - 8 - (h - lo) * (kTrackHeight - 20) / (hi - lo);
  };
  char label[32];
  std::snprintf(label, sizeof label, "%.1f m", hi);
  page.add(text(kWidth - kMargin + 4, y(hi) + 4, label, "scale"));
  std::snprintf(label, sizeof label, "%.1f m", lo);
  page.add(text(kWidth - kMargin + 4, y(lo) + 4, label, "scale"));
  // Drawn once on the base axis, a point at each change of gradient; the
  // viewer scales it.
  std::string path = "<g" + std::string(kClip) +
                     "><polyline id=\"height\" class=\"profile\" fill=\"none\" stroke=\"" +
                     style::kHeight +
                     "\" stroke-width=\"1.5\" vector-effect=\"non-scaling-stroke\" points=\"" +
                     num(axis.x(0)) + "," + num(y(heights[0]));
  std::string areas = "<g id=\"height-steps\"" + std::string(kClip) + ">";
  // Cells with equal gradients form one stretch; since the gradient is constant there, one
  // straight segment to the stretch's far boundary shows the height.
  for (size_t i = 0; i < cells;) {
    const int g = gradient_per_mille(m.cell_track[i]);
    size_t j = i;
    while (j + 1 < cells && gradient_per_mille(m.cell_track[j + 1]) == g) ++j;
    const double m0 = i * 50.0, m1 = (j + 1) * 50.0;
    // The point lands on boundary j + 1, the end of the last cell in the stretch.
    path += " " + num(axis.x(m1)) + "," + num(y(heights[j + 1]));
    char range[96];
    std::snprintf(range, sizeof range, "height %.1f to %.1f m, gradient %d per mille, ", heights[i],
                  heights[j + 1], g);
    // The viewer reads the height at the pointer's metre from the two ends,
    // given to the centimetre: every boundary's height is a whole 5 cm.
    char ends[64];
    std::snprintf(ends, sizeof ends, " data-h0=\"%.2f\" data-h1=\"%.2f\"", heights[i],
                  heights[j + 1]);
    areas += span_rect(axis, m0, m1, top, kTrackHeight, "step", "white",
                       hover.stretch(EntryKind::kGradient, m0, 50, range + metres_text(m0, m1)),
                       std::string(" fill-opacity=\"0\"") + ends);
    i = j + 1;
  }
  page.add(path + "\"/></g>");
  page.add(areas + "</g>");
  return kTitleRoom + kTrackHeight + kTrackGap;
}

double draw_gradient(Page& page, const model::Scenario& m, const Hover& hover, const Axis& axis,
                     double top) {
  std::vector<int> gradients(m.cell_track.size());
  // Each cell's gradient in per mille becomes one value of the step profile.
  for (size_t i = 0; i < gradients.size(); ++i) gradients[i] = gradient_per_mille(m.cell_track[i]);
  return step_profile(page, m, hover, axis, top, "gradient", "Gradient (per mille)", "per mille",
                      EntryKind::kGradient, gradients, style::kGradient);
}

double draw_speed(Page& page, const model::Scenario& m, const Hover& hover, const Axis& axis,
                  double top) {
  // The slowdown behind a stretch of the permitted speed: the start cell at
  // or after the stretch's first cell (the stretch begins one cell before it).
  const auto slowdown_at = [&](size_t first_cell, const std::string& what) {
    // Only the stretch's first cell and the next are checked: a slowdown starting at cell 10
    // lowers from cell 9, so its stretch begins at 9 and the start is found at 10.
    for (size_t c = first_cell; c < m.cell_track.size() && c <= first_cell + 1; ++c)
      if (m.cell_track[c].kind == model::kind::kSlowdownStart) return hover.cell(c, what);
    // When neither cell is a slowdown start, the hover keeps just the stretch's own text.
    return what;
  };
  // The dashed overlay is the permitted speed; the solid profile is the plain line speed.
  const Overlay permitted{"permitted-speed", "Speed a train may run, slowdowns applied (km/h)",
                          style::kPermittedSpeed, permitted_speeds(m.cell_track), slowdown_at};
  return step_profile(page, m, hover, axis, top, "speed-limit", "Speed limit (km/h)", "km/h",
                      EntryKind::kSpeed, line_speeds(m.cell_track), style::kSpeed, &permitted);
}

double draw_features(Page& page, const model::Scenario& m, const Hover& hover, const Axis& axis,
                     double top) {
  top += kTitleRoom;
  frame(page, top, kTrackHeight, "Tunnels, boards, signals, slowdowns and markers", "features");
  // The frame is split into four equal rows: tunnels, boards, signals, and slowdowns with markers.
  const double row = kTrackHeight / 4;
  const size_t cells = shown_cells(m, axis);
  // A point cell follows the cell holding its metre, so cell 5 is drawn at 200 m and cell 0 at -50
  // m.
  auto point_metre = [](size_t i) { return (static_cast<double>(i) - 1) * 50; };
  auto at = [&](size_t i, const std::string& what) { return what + " at " + hover.place(i); };

  page.add("<g id=\"tunnels\"" + std::string(kClip) + ">");
  for (size_t i = 0; i < cells; ++i) {
    // A tunnel span is a run of consecutive cells with the same nonzero type; a change of type
    // starts a new span.
    const uint8_t type = m.cell_track[i].tunnel_type;
    if (!type) continue;
    size_t j = i;
    while (j + 1 < cells && m.cell_track[j + 1].tunnel_type == type) ++j;
    const double m0 = i * 50.0, m1 = (j + 1) * 50.0;
    page.add(span_rect(
        axis, m0, m1, top + 3, row - 6, "tunnel", style::kTunnel,
        hover.stretch(EntryKind::kTunnel, m0, 50,
                      "tunnel, type " + std::to_string(type) + ", " + metres_text(m0, m1))));
    // The loop's increment moves i past the span just drawn.
    i = j;
  }
  page.add("</g><g id=\"boards\"" + std::string(kClip) + ">");
  for (size_t i = 0; i < cells; ++i) {
    const model::Cell& c = m.cell_track[i];
    if (c.kind == model::kind::kSpeedBoard) {
      page.add(bar(axis, point_metre(i), top + row + 3, 4, row - 6, "speed-board",
                   style::kSpeedBoard, hover.cell(i, at(i, "maximum-speed board"))));
    } else if (c.kind == model::kind::kNameBoard) {
      // value_a names a service record only when it is between 1 and kServiceRecords - 1;
      // otherwise the board has no text.
      const std::string board = c.value_a > 0 && c.value_a < model::kServiceRecords
                                    ? " " + m.service_table[static_cast<size_t>(c.value_a)].text
                                    : std::string();
      page.add(bar(axis, point_metre(i), top + row + 3, 4, row - 6, "name-board", style::kNameBoard,
                   hover.cell(i, at(i, "name board" + board))));
    }
  }
  page.add("</g><g id=\"signals\"" + std::string(kClip) + ">");
  // A signal mark sits at the centre of the third row.
  for (size_t i = 0; i < cells; ++i)
    if (m.cell_track[i].kind == model::kind::kSignal)
      page.add(signal_mark(
          axis.x(point_metre(i)), top + 2.5 * row, signal_code(m.cell_track[i]),
          Axis::at(point_metre(i)),
          title(hover.cell(i, at(i, signal_kind_label(signal_code(m.cell_track[i])))))));
  page.add("</g><g id=\"slowdowns\"" + std::string(kClip) + ">");
  // Slowdown items share the fourth row, inset by 3 pixels.
  const double y = top + 3 * row + 3, h = row - 6;
  for (size_t i = 0; i < cells; ++i) {
    const model::Cell& c = m.cell_track[i];
    const std::string value = " " + std::to_string(c.value_a);
    switch (c.kind) {
      case model::kind::kSlowdownStart: {
        size_t end = i;
        // The span runs to the first end cell after the start, searching the whole track and
        // passing over other starts; with no end, it stops at the track's last cell.
        while (end + 1 < m.cell_track.size() && m.cell_track[end].kind != model::kind::kSlowdownEnd)
          ++end;
        page.add(span_rect(
            axis, point_metre(i), point_metre(end), y, h, "slowdown", style::kSlowdown,
            hover.cell(i, at(i, "slowdown" + value + " km/h") + " to " + hover.place(end))));
        break;
      }
      case model::kind::kWarningBoard:
        // A warning board is 2 pixels taller than the row band at each end, so it stands out from
        // slowdown spans.
        page.add(bar(axis, point_metre(i), y - 2, 3, h + 4, "warning-board", style::kWarningBoard,
                     hover.cell(i, at(i, "slowdown warning board" + value + " km/h"))));
        break;
      case model::kind::kPreWarning:
        page.add(bar(axis, point_metre(i), y, 2, h, "pre-warning", style::kPreWarning,
                     hover.cell(i, at(i, "slowdown pre-warning" + value))));
        break;
      case model::kind::kMarker:
      case model::kind::kAbbattimento: {
        // An abbattimento entry is told from a marker the compiler added by
        // the entry that claimed the cell; from the binary files, only a
        // marker without a value is surely an abbattimento.
        const bool entry = hover.from_sources() ? hover.cell_is(i, EntryKind::kAbbattimento)
                                                : c.kind == model::kind::kAbbattimento;
        const std::string what =
            std::string(entry ? "abbattimento" : "marker") +
            (c.kind == model::kind::kMarker ? "," + value : std::string(", no value"));
        page.add(
            bar(axis, point_metre(i), y + h / 2, 2, h / 2 + 3, entry ? "abbattimento" : "marker",
                entry ? style::kAbbattimento : style::kAddedMarker, hover.cell(i, at(i, what))));
        break;
      }
      default:
        break;
    }
  }
  page.add("</g>");
  int legend_row = 0;
  // Row titles sit left of the frame, right-aligned, each 0.7 of a row down into its row.
  for (const char* legend : {"tunnels", "boards", "signals", "slowdowns"})
    page.add(text(kMargin - 6, top + row * (0.7 + legend_row++), legend, "row-title",
                  " text-anchor=\"end\" font-size=\"10\""));
  return kTitleRoom + kTrackHeight + kTrackGap;
}

double draw_stations(Page& page, const model::Scenario& m, const Hover& hover, const Axis& axis,
                     double line_end, double top) {
  top += kTitleRoom;
  std::vector<std::string> platforms;
  std::vector<int> records;
  std::vector<labels::Wanted> wanted;
  // The same record range as extent_of; only records used as stations are drawn.
  for (int r = 1; r <= model::kFirstSignTextRecord; ++r) {
    const model::ServiceRecord& s = m.service_table[static_cast<size_t>(r)];
    if (present::record_use(s) != present::RecordUse::kStation) continue;
    // The start is clamped at 0 and the end at no less than the start, so a reversed record draws
    // at the minimum span width.
    const double m0 = std::max(s.start_m, 0), m1 = std::max<double>(s.end_m, m0);
    const bool stop = style::stops(s);
    const std::string what =
        std::string(stop ? "station (stop, " + present::clock_text(s.time_s) + ") "
                         : "station (pass-through) ") +
        s.text + " at " + station_place(m, r) + ", platform " + metres_text(m0, m1);
    // Platforms are collected first and added after the frame, because the frame's height depends
    // on how many label rows the names need.
    platforms.push_back(
        span_rect(axis, m0, m1, top + 6, 10, std::string("platform ") + (stop ? "stop" : "pass"),
                  stop ? style::kStation : "white", hover.record(r, what),
                  " stroke=\"" + std::string(style::kStation) + "\" stroke-width=\"1.5\""));
    records.push_back(r);
    // Each name is anchored at its platform's start pixel, with its width estimated at the station
    // font size.
    wanted.push_back({axis.x(m0), labels::text_width(s.text, kStationFontSize)});
  }
  // Each name under its platform's start, beside it or in a further row
  // with a leader, clear of the marks at the line's start and end.
  const std::vector<labels::Placed> placed = labels::place_along(
      wanted, {line_start_mark(axis), line_end_mark(axis, line_end)}, kMargin, kWidth - kMargin);
  // The frame grows by a row height for each extra label row, plus the descent and 6 pixels, but
  // never below kTrackHeight.
  const double height =
      std::max(kTrackHeight, kFirstRow + (labels::rows_used(placed) - 1) * kRowHeight +
                                 labels::kDescent * kStationFontSize + 6);
  frame(page, top, height, "Stations (filled: stop, hollow: pass-through)", "stations");
  page.add("<g id=\"stations\"" + std::string(kClip) + " font-family=\"" + labels::kFontFamily +
           "\" font-size=\"" + num(kStationFontSize) + "\">");
  for (size_t i = 0; i < placed.size(); ++i) {
    const model::ServiceRecord& s = m.service_table[static_cast<size_t>(records[i])];
    const labels::Placed& p = placed[i];
    const double m0 = std::max(s.start_m, 0), baseline = top + kFirstRow + p.row * kRowHeight;
    page.add(platforms[i]);
    // Names moved to a lower row get a leader from just under the platform bar (top + 16) down to
    // above their baseline.
    if (p.row > 0)
      page.add("<line class=\"leader\" x1=\"" + num(wanted[i].anchor) + "\" y1=\"" + num(top + 16) +
               "\" x2=\"" + num(wanted[i].anchor) + "\" y2=\"" + num(baseline - 4) +
               "\" stroke=\"" + style::kStation + "\" stroke-width=\"0.75\"" + Axis::at(m0) + "/>");
    // The viewer gets the name's offset from its anchor, its row and its width, so it can move and
    // re-space the name when zooming.
    page.add(text(p.text_x, baseline, s.text, "station-name",
                  " fill=\"" + std::string(style::kStation) + "\"" +
                      (p.before ? " text-anchor=\"end\"" : "") + Axis::at(m0) + " data-dx=\"" +
                      num(p.text_x - wanted[i].anchor) + "\" data-row=\"" + std::to_string(p.row) +
                      "\" data-w=\"" + num(wanted[i].width) + "\""));
  }
  page.add("</g>");
  return kTitleRoom + height + kTrackGap;
}

labels::Mark line_start_mark(const Axis& axis) {
  // The start mark covers one pixel left of metre 0 to the start bar's width right of it, where
  // plot.cc draws the start bar.
  return {axis.x(0), axis.x(0) - 1, axis.x(0) + kStartMarkWidth};
}

labels::Mark line_end_mark(const Axis& axis, double line_end) {
  // The end mark reserves 3 pixels on each side of the 2-pixel dashed end line.
  const double x = axis.x(line_end);
  return {x, x - 3, x + 3};
}

}  // namespace tools::plot
