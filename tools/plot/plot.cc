/*
 * Builds the whole route picture as one SVG string. The running `top` is the y position where the
 * next part goes, and each drawing call returns the height it used. The parts go in this order:
 * the heading, an optional status banner, the plan, then six tracks that share one distance axis.
 * After the tracks come the start and end marks drawn across the track frames, the distance axis
 * and the legend. Last, the body is wrapped in an `<svg>` element whose size and clip path depend
 * on the final `top`. The two public entry points differ only in the XML declaration and the
 * namespace attribute.
 */
#include "tools/plot/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/plot/draw.h"
#include "tools/plot/hover.h"
#include "tools/plot/legend.h"
#include "tools/plot/plan.h"
#include "tools/plot/signal_marks.h"
#include "tools/plot/style.h"
#include "tools/plot/tracks.h"
#include "tools/present/record.h"

namespace tools::plot {
namespace {

using draw::Axis;
using draw::kMargin;
using draw::kWidth;
using draw::num;
using draw::Page;
using draw::text;
using draw::title;

// Where the line ends, and how far the picture goes: to the last object the
// scenario places, or the line's end, and a little past it, so that the
// run-on the tables hold beyond the end takes no room of its own.
PlanExtent extent_of(const model::Scenario& m) {
  // Each cell is 50 m, and the track is at least 50 m even with no cells: 120 cells give 6000 m.
  const double track = std::max(static_cast<double>(m.cell_track.size()) * 50.0, 50.0);
  double line_end = m.service_table[model::kTrainSettingsRecord].end_m;
  // A record end of zero or less, or one past the track, falls back to the track's whole length.
  if (line_end <= 0 || line_end > track) line_end = track;
  double last_used = line_end;
  // Cell i starts at metre i * 50; any cell holding something pushes the last used metre to its
  // start.
  for (size_t i = 0; i < m.cell_track.size(); ++i)
    if (m.cell_track[i].kind != model::kind::kNothing) last_used = std::max(last_used, i * 50.0);
  // Records 1 through kFirstSignTextRecord inclusive are scanned; only station records extend the
  // picture, by their end metre.
  for (int r = 1; r <= model::kFirstSignTextRecord; ++r) {
    const model::ServiceRecord& s = m.service_table[static_cast<size_t>(r)];
    if (present::record_use(s) == present::RecordUse::kStation)
      last_used = std::max<double>(last_used, s.end_m);
  }
  // The pad is 200 m or 2% of the line, whichever is more: a 20000 m line ending at its last
  // object on a 25000 m track gives 20400.
  const double pad = std::max(200.0, line_end * 0.02);
  // The extent is rounded up to a whole 50 m and is never longer than the track itself.
  return {line_end, std::min(track, std::ceil((last_used + pad) / 50) * 50)};
}

// The first error the compile found, as "file:line: message".
std::string first_error(const model::Scenario& m, const compiler::CompileResult& compiled) {
  // Warnings and other severities are skipped; the first error in diagnostic order wins.
  for (const compiler::Diagnostic& d : compiled.diagnostics) {
    if (d.severity != compiler::Diagnostic::Severity::kError) continue;
    std::string where;
    // The location prefix appears only for diagnostics tied to a source file, and the line number
    // only when it is positive.
    if (d.at.in_source) {
      where = model::file_name(d.at.file, m.scenario_name, m.train_number);
      if (d.at.line > 0) where += ":" + std::to_string(d.at.line);
      where += ": ";
    }
    return where + d.message;
  }
  // This text is used when diagnostics exist but none of them is an error.
  return "no message was recorded";
}

double banner(Page& page, const model::Scenario& m, const compiler::CompileResult* compiled,
              double top) {
  // A null compile (model read from binary files) or status 0 takes no room at all.
  if (!compiled || compiled->status == 0) return 0;
  const std::string line1 = "The sources compile with status " + std::to_string(compiled->status) +
                            ": the picture shows the scenario as far as it was read.";
  page.add("<g id=\"status-banner\">");
  page.add("<rect x=\"" + num(kMargin) + "\" y=\"" + num(top) + "\" width=\"" +
           num(kWidth - 2 * kMargin) + "\" height=\"42\" fill=\"#fde8e8\" stroke=\"" +
           style::kLineEnd + "\" stroke-width=\"2\"/>");
  page.add(text(kMargin + 10, top + 17, line1, "banner", " font-weight=\"bold\" fill=\"#900\""));
  page.add(text(kMargin + 10, top + 34, first_error(m, *compiled), "banner", " fill=\"#900\""));
  page.add("</g>");
  // The returned height is the 42-pixel box plus a 10-pixel gap before the plan.
  return 52;
}

void distance_axis(Page& page, const Axis& axis, double top) {
  page.add("<g id=\"distance-axis\" data-top=\"" + num(top) + "\">");
  page.add("<line x1=\"" + num(kMargin) + "\" y1=\"" + num(top) + "\" x2=\"" +
           num(kWidth - kMargin) + "\" y2=\"" + num(top) + "\" stroke=\"#333\"/>");
  // The tick step is the power of ten at or below a fifth of the axis, using at least 10 m; 6000 m
  // gives 1000 m and six intervals.
  double step = std::pow(10.0, std::floor(std::log10(std::max(axis.metres, 10.0) / 5)));
  // The step is widened to 2x and then 5x while more than 12 intervals remain: 45000 m gives 1000,
  // then 2000 (22.5 intervals), then 5000 (9 intervals).
  if (axis.metres / step > 12) step *= 2;
  if (axis.metres / step > 12) step *= 2.5;
  for (double metre = 0; metre <= axis.metres; metre += step) {
    page.add("<line class=\"tick\" x1=\"" + num(axis.x(metre)) + "\" y1=\"" + num(top) +
             "\" x2=\"" + num(axis.x(metre)) + "\" y2=\"" + num(top + 5) + "\" stroke=\"#333\"/>");
    char label[32];
    // %g drops needless zeros, so 5000 m reads "5 km" and 2500 m reads "2.5 km".
    std::snprintf(label, sizeof label, "%g km", metre / 1000);
    page.add(text(axis.x(metre), top + 17, label, "tick", " text-anchor=\"middle\""));
  }
  page.add("</g>");
}

std::string svg_element(const model::Scenario& m, const compiler::CompileResult* compiled,
                        bool standalone) {
  const Hover hover(m, compiled);
  const PlanExtent extent = extent_of(m);
  Page page;
  page.add(text(kMargin, 24, m.scenario_name + " - train " + m.train_number, "heading",
                " font-size=\"18\" font-weight=\"bold\""));
  // 40 pixels leaves room for the heading, whose baseline is at 24.
  double top = 40;
  top += banner(page, m, compiled, top);
  top += 24;
  // The plan is drawn at its own scale; the 12 pixels separate it from the first track.
  top += draw_plan(page, m, hover, extent, top) + 12;

  const Axis axis{extent.shown};
  // The tracks' top is kept for the run-on area, the end line and the clip rectangle, which all
  // span every track.
  const double tracks_top = top;
  // Each track's frame, from the height it took: its title above, a gap below.
  std::vector<std::pair<double, double>> frames;
  // Each call records the frame between the title room and the trailing gap, then moves `top` on;
  // the call order sets the tracks' order down the page.
  const auto track = [&](double height) {
    frames.emplace_back(top + kTitleRoom, top + height - kTrackGap);
    top += height;
  };
  track(draw_curve_band(page, m, hover, axis, top));
  track(draw_height(page, m, hover, axis, top));
  track(draw_gradient(page, m, hover, axis, top));
  track(draw_speed(page, m, hover, axis, top));
  track(draw_features(page, m, hover, axis, top));
  track(draw_stations(page, m, hover, axis, extent.line_end, top));
  // The line's start: a bar in each track's frame, right of metre 0 where
  // the frames' clip leaves it whole; the tracks' titles stay clear.
  {
    // Shifting by half the stroke width puts the bar's left edge on metre 0, so the clip does not
    // cut it in half.
    const double x = axis.x(0) + kStartMarkWidth / 2;
    std::string d;
    // One path holds a vertical segment per frame, which skips the titles and gaps between the
    // tracks.
    for (const auto& [from, to] : frames) d += "M" + num(x) + " " + num(from) + "V" + num(to);
    page.add("<g id=\"line-start\"" + std::string(draw::kClip) +
             "><path class=\"line-start\" d=\"" + d + "\" stroke=\"" + style::kLineStart +
             "\" stroke-width=\"" + num(kStartMarkWidth) + "\"" + Axis::at(0) + " data-x=\"" +
             num(axis.x(0)) + "\">" + title("the line's start, 0 m") + "</path></g>");
  }
  // The line's end, across every track, and the run-on past it greyed.
  page.add("<g id=\"line-end\"" + std::string(draw::kClip) + ">" +
           std::string("<rect class=\"run-on\" x=\"") + num(axis.x(extent.line_end)) + "\" y=\"" +
           num(tracks_top) + "\" width=\"" +
           num(std::max(axis.x(extent.shown) - axis.x(extent.line_end), 0.0)) + "\" height=\"" +
           num(top - tracks_top) + "\" fill=\"#999\" fill-opacity=\"0.15\"" +
           Axis::span(extent.line_end, std::max(extent.shown, extent.line_end)) + ">" +
           title("past the line's end: the run-on the tables hold") + "</rect>" +
           "<line class=\"line-end\" x1=\"" + num(axis.x(extent.line_end)) + "\" y1=\"" +
           num(tracks_top) + "\" x2=\"" + num(axis.x(extent.line_end)) + "\" y2=\"" + num(top) +
           "\" stroke=\"" + style::kLineEnd + "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"" +
           Axis::at(extent.line_end) + ">" +
           title("the line's end, " + std::to_string(static_cast<long>(extent.line_end)) +
                 " m (service record 84)") +
           "</line></g>");
  // The axis sits under the last track, and its labels take 34 pixels.
  distance_axis(page, axis, top);
  top += 34;
  top += draw_legend(page, top, signal_codes(m));

  // The page ends 10 pixels below the legend.
  const std::string width = num(kWidth), height = num(top + 10);
  std::string out;
  if (standalone) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg id=\"route\"";
  if (standalone) out += " xmlns=\"http://www.w3.org/2000/svg\"";
  // These data attributes give the viewer the shown metres, the track length (same formula as in
  // extent_of) and the pixel bounds of the axis.
  out += " width=\"" + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " +
         height + "\" font-family=\"sans-serif\" font-size=\"11\" data-metres=\"" +
         num(extent.shown) + "\" data-track-metres=\"" +
         num(std::max(static_cast<double>(m.cell_track.size()) * 50.0, 50.0)) + "\" data-left=\"" +
         num(kMargin) + "\" data-right=\"" + num(kWidth - kMargin) + "\">\n";
  // The clip rectangle spans the axis width from the tracks' top to the final `top`, so it also
  // covers the distance axis and the legend drawn below the tracks.
  out += "<defs><clipPath id=\"along-clip\"><rect x=\"" + num(kMargin) + "\" y=\"" +
         num(tracks_top) + "\" width=\"" + num(kWidth - 2 * kMargin) + "\" height=\"" +
         num(top - tracks_top) + "\"/></clipPath></defs>\n";
  // The white background comes before the body so that everything drawn lies over it.
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += page.body();
  out += "</svg>\n";
  return out;
}

}  // namespace

std::string plot_svg(const model::Scenario& m, const compiler::CompileResult* compiled) {
  return svg_element(m, compiled, true);
}

std::string plot_svg_element(const model::Scenario& m, const compiler::CompileResult* compiled) {
  return svg_element(m, compiled, false);
}

}  // namespace tools::plot
