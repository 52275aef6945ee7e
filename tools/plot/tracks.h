// The tracks under the plan, all on one distance axis: the curve band, the
// height, gradient and speed profiles, the features (tunnels, boards, signals,
// slowdowns and markers) and the station platforms. Every element that sits
// at a distance carries it (data-m0, data-m1), so that the page's viewer can
// zoom and pan along the kilometres.
#pragma once

#include "model/scenario.h"
#include "tools/plot/draw.h"
#include "tools/plot/hover.h"
#include "tools/plot/labels.h"

namespace tools::plot {

constexpr double kTrackHeight = 70;
constexpr double kBandHeight = 44;
// Above each track's frame, its title; under it, a gap to the next.
constexpr double kTitleRoom = 20;
constexpr double kTrackGap = 10;

// Each draws its track from `top` and returns the height it took, its title
// included.
double draw_curve_band(draw::Page& page, const model::Scenario& m, const Hover& hover,
                       const draw::Axis& axis, double top);
double draw_height(draw::Page& page, const model::Scenario& m, const Hover& hover,
                   const draw::Axis& axis, double top);
double draw_gradient(draw::Page& page, const model::Scenario& m, const Hover& hover,
                     const draw::Axis& axis, double top);
double draw_speed(draw::Page& page, const model::Scenario& m, const Hover& hover,
                  const draw::Axis& axis, double top);
double draw_features(draw::Page& page, const model::Scenario& m, const Hover& hover,
                     const draw::Axis& axis, double top);
// The names of the stations take as many rows as they need, and the track
// grows to hold them.
double draw_stations(draw::Page& page, const model::Scenario& m, const Hover& hover,
                     const draw::Axis& axis, double line_end, double top);

// The marks across the tracks at the line's start (a bar this wide, right of
// metre 0, so that the frames' edge does not hide it) and at its end (a
// dashed line on the metre), as the station names keep clear of them.
constexpr double kStartMarkWidth = 3;
labels::Mark line_start_mark(const draw::Axis& axis);
labels::Mark line_end_mark(const draw::Axis& axis, double line_end);

}  // namespace tools::plot
