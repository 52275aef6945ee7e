#include "tools/plot/plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/kind_names.h"
#include "tools/plot/curves.h"
#include "tools/plot/labels.h"
#include "tools/plot/signal_marks.h"
#include "tools/plot/style.h"
#include "tools/present/record.h"

namespace tools::plot {
namespace {

using draw::kMargin;
using draw::kWidth;
using draw::num;
using draw::Page;
using draw::text;
using draw::title;

constexpr double kMaxPlanHeight = 420;
constexpr double kMinPlanHeight = 150;
constexpr double kLabelRoom = 34;  // above and below the line, for the labels
// Station names, the line end's label and board texts.
constexpr double kStationFontSize = 11;
constexpr double kEndFontSize = 10;
constexpr double kBoardFontSize = 9;

struct Point {
  double x, y;
};

// The plan point at metre m, when the plan has one.
bool plan_point(const model::LineTable& t, long m, Point* p) {
  if (m < 0 || m > t.last_row()) return false;
  const model::Variant& x = t.at(static_cast<int32_t>(m), 0);
  const model::Variant& y = t.at(static_cast<int32_t>(m), 1);
  if (x.tag == model::Variant::kEmpty || y.tag == model::Variant::kEmpty) return false;
  *p = {drawn_coordinate(x.value), drawn_coordinate(y.value)};
  return true;
}

using labels::Box;

bool holds(const Box& b, const Point& p, double margin) {
  return p.x > b.x0 - margin && p.x < b.x1 + margin && p.y > b.y0 - margin && p.y < b.y1 + margin;
}

struct Label {
  double x, baseline;
  bool end;  // anchored at its end
  Box box;
  bool leader;     // drawn away from its object, with a line back to it
  Point from, to;  // the leader, when there is one
};

// Where a name may go around its object: beside it first, then further out
// with a leader line, in rings of growing distance above and below.
struct Offset {
  double dx, dy;
  bool end;
};
std::vector<Offset> offsets() {
  std::vector<Offset> out = {
      {8, -8, false}, {8, 17, false},  {-8, -8, true}, {-8, 17, true},  {10, 4, false},
      {-10, 4, true}, {0, -14, false}, {0, 26, false}, {4, -24, false}, {4, 36, false},
  };
  for (double d = 40; d <= 160; d += 15)
    for (const Offset& o : {Offset{6, -d, false}, Offset{6, d + 10, false}, Offset{-6, -d, true},
                            Offset{-6, d + 10, true}})
      out.push_back(o);
  return out;
}

// Places a name beside its object, or further out with a leader: it never
// overlaps another label or a mark of the line's start or end, and stays in
// the plan's band; among those spots, the one that covers the fewest of the
// line's points and objects, a spot with a leader only where none without
// one is as clear. No such spot: no label (the object's hover names it).
std::optional<Label> place_label(const Point& at, const std::string& name, double font_size,
                                 const std::vector<Point>& obstacles,
                                 const std::vector<Box>& placed, const std::vector<Box>& marks,
                                 double top, double bottom) {
  static const std::vector<Offset> kOffsets = offsets();
  const double width = labels::text_width(name, font_size);
  std::optional<Label> best;
  double best_cost = std::numeric_limits<double>::max();
  for (size_t i = 0; i < kOffsets.size(); ++i) {
    const Offset& o = kOffsets[i];
    Label l{at.x + o.dx, at.y + o.dy, o.end, {}, i >= 10, {}, {}};
    l.box = labels::text_box(l.x, l.baseline, l.end, width, font_size);
    if (l.box.x0 < 0 || l.box.x1 > kWidth || l.box.y0 < top || l.box.y1 > bottom) continue;
    bool clear = true;
    for (const Box& b : placed) clear = clear && !l.box.overlaps(b);
    for (const Box& b : marks) clear = clear && !l.box.overlaps(b);
    if (!clear) continue;
    double cost = l.leader ? 1.5 : 0;
    for (const Point& p : obstacles)
      if (holds(l.box, p, 3)) cost += 1;
    if (l.leader) {
      // From the object to the nearer edge of the box, at the text's side.
      const double y = o.dy < 0 ? l.box.y1 : l.box.y0;
      l.from = {at.x, at.y + (o.dy < 0 ? -6 : 6)};
      l.to = {l.x, y};
      // A leader that runs through another label costs as much as covering
      // an object.
      for (const Box& b : placed)
        for (double f = 0; f <= 1; f += 0.1)
          if (holds(b, {l.from.x + (l.to.x - l.from.x) * f, l.from.y + (l.to.y - l.from.y) * f},
                    0)) {
            cost += 1;
            break;
          }
    }
    if (cost < best_cost) best_cost = cost, best = l;
  }
  return best;
}

// The plan turned so that the chord from its first point to the line's end
// runs left to right, the line's left side up, scaled to the page's width.
class View {
 public:
  View(const std::vector<Point>& points, const Point& from, const Point& to, double top) {
    const double cx = to.x - from.x, cy = to.y - from.y, length = std::hypot(cx, cy);
    ux_ = length > 0 ? cx / length : 0;
    uy_ = length > 0 ? cy / length : 1;
    origin_ = from;
    double u0 = std::numeric_limits<double>::max(), u1 = -u0, v0 = u0, v1 = -u0;
    for (const Point& p : points) {
      const Point r = turned(p);
      u0 = std::min(u0, r.x), u1 = std::max(u1, r.x), v0 = std::min(v0, r.y),
      v1 = std::max(v1, r.y);
    }
    const double box_w = kWidth - 2 * kMargin, box_h = kMaxPlanHeight - 2 * kLabelRoom;
    scale_ = std::min(box_w / std::max(u1 - u0, 1.0), box_h / std::max(v1 - v0, 1.0));
    height_ = std::max((v1 - v0) * scale_ + 2 * kLabelRoom, kMinPlanHeight);
    off_x_ = kMargin + (box_w - (u1 - u0) * scale_) / 2 - u0 * scale_;
    // Centred in its band; v grows to the left of the line, which is up.
    off_y_ = top + height_ / 2 + (v1 + v0) / 2 * scale_;
  }
  Point page(const Point& p) const {
    const Point r = turned(p);
    return {off_x_ + r.x * scale_, off_y_ - r.y * scale_};
  }
  // The page direction of a plan step.
  Point direction(const Point& a, const Point& b) const {
    const Point pa = page(a), pb = page(b);
    const double dx = pb.x - pa.x, dy = pb.y - pa.y, l = std::hypot(dx, dy);
    return l > 0 ? Point{dx / l, dy / l} : Point{1, 0};
  }
  double height() const { return height_; }

 private:
  Point turned(const Point& p) const {
    const double dx = p.x - origin_.x, dy = p.y - origin_.y;
    return {dx * ux_ + dy * uy_, ux_ * dy - uy_ * dx};
  }
  Point origin_{};
  double ux_ = 0, uy_ = 1, scale_ = 1, off_x_ = 0, off_y_ = 0, height_ = kMinPlanHeight;
};

std::string polyline(const std::vector<Point>& points, const std::string& attributes) {
  std::string out = "<polyline" + attributes + " fill=\"none\" points=\"";
  for (const Point& p : points) out += num(p.x) + "," + num(p.y) + " ";
  if (!points.empty()) out.pop_back();
  return out + "\"/>";
}

std::string km(double metres) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f km", metres / 1000);
  return buffer;
}

bool is_station(const model::ServiceRecord& r) {
  return present::record_use(r) == present::RecordUse::kStation;
}

}  // namespace

double draw_plan(Page& page, const model::Scenario& m, const Hover& hover, const PlanExtent& extent,
                 double top) {
  const model::LineTable& t = m.line_table;
  page.add(text(kMargin, top - 8, "Plan of the line (turned to run left to right)", "title",
                " font-size=\"14\" font-weight=\"bold\""));
  if (!t.allocated()) {
    page.add(text(kMargin, top + 20, "(no line geometry)", "note"));
    return 40;
  }
  long last = std::min<long>(t.last_row(), static_cast<long>(extent.shown));
  for (Point p; last >= 0 && !plan_point(t, last, &p);) --last;
  if (last < 1) {
    page.add(text(kMargin, top + 20, "(no line geometry)", "note"));
    return 40;
  }
  const long end = std::min<long>(static_cast<long>(extent.line_end), last);
  // A point every 25 m, and the line's end and the last point shown.
  std::vector<long> line_metres, run_on_metres;
  for (long metre = 0; metre < end; metre += 25) line_metres.push_back(metre);
  line_metres.push_back(end);
  for (long metre = end; metre < last; metre += 25) run_on_metres.push_back(metre);
  if (end < last) run_on_metres.push_back(last);

  auto at = [&](long metre) {
    Point p{};
    plan_point(t, std::clamp(metre, 0L, last), &p);
    return p;
  };
  std::vector<Point> plan;
  plan.reserve(line_metres.size() + run_on_metres.size());
  for (long metre : line_metres) plan.push_back(at(metre));
  for (long metre : run_on_metres) plan.push_back(at(metre));
  const View view(plan, at(0), at(end), top);
  auto page_at = [&](long metre) { return view.page(at(metre)); };

  // The stretch the viewer shows along the kilometres, drawn by the page's
  // script over the plan's points (one every 25 m).
  page.add(
      "<polyline id=\"plan-view\" fill=\"none\" stroke=\"#fc0\" stroke-width=\"8\" "
      "stroke-opacity=\"0.6\" points=\"\" data-last=\"" +
      std::to_string(end) + "\"/>");
  std::vector<Point> line, run_on;
  for (long metre : line_metres) line.push_back(page_at(metre));
  for (long metre : run_on_metres) run_on.push_back(page_at(metre));
  page.add(polyline(
      line, " id=\"plan\" stroke=\"" + std::string(style::kLine) + "\" stroke-width=\"2\""));
  if (!run_on.empty())
    page.add(polyline(run_on, " id=\"plan-run-on\" stroke=\"" + std::string(style::kRunOn) +
                                  "\" stroke-width=\"2\" stroke-dasharray=\"6 4\""));
  // What a label must not cover: the line and the objects on it.
  std::vector<Point> obstacles = line;
  obstacles.insert(obstacles.end(), run_on.begin(), run_on.end());

  // The start and end marks: bars across the line, which no label covers.
  std::vector<labels::Box> marks;
  const auto bar = [&](const std::string& id, const std::string& cls, const char* colour,
                       long metre, long from, long to) {
    const Point p = page_at(metre), d = view.direction(at(from), at(to));
    const Point a{p.x - d.y * 12, p.y + d.x * 12}, b{p.x + d.y * 12, p.y - d.x * 12};
    page.add("<g id=\"" + id + "\">" +
             polyline({a, b}, " class=\"" + cls + "\" stroke=\"" + std::string(colour) +
                                  "\" stroke-width=\"3\"") +
             "</g>");
    marks.push_back({std::min(a.x, b.x) - 3, std::min(a.y, b.y) - 3, std::max(a.x, b.x) + 3,
                     std::max(a.y, b.y) + 3});
  };
  bar("plan-line-start", "line-start", style::kLineStart, 0, 0, 1);
  bar("plan-line-end", "line-end", style::kLineEnd, end, end - 1, end);

  page.add("<g id=\"plan-tunnels\">");
  for (size_t i = 0; i < m.cell_track.size(); ++i) {
    const uint8_t type = m.cell_track[i].tunnel_type;
    if (!type) continue;
    size_t j = i;
    while (j + 1 < m.cell_track.size() && m.cell_track[j + 1].tunnel_type == type) ++j;
    const long from = static_cast<long>(i) * 50, to = static_cast<long>(j + 1) * 50;
    i = j;
    if (from > last) continue;
    std::vector<Point> stretch;
    for (long metre = from; metre < std::min(to, last); metre += 5)
      stretch.push_back(page_at(metre));
    stretch.push_back(page_at(std::min(to, last)));
    const std::string what = "tunnel, type " + std::to_string(type) + ", " + std::to_string(from) +
                             " to " + std::to_string(to) + " m";
    page.add("<g class=\"tunnel\">" +
             title(hover.stretch(compiler::EntryKind::kTunnel, from, 50, what)) +
             polyline(stretch, " stroke=\"" + std::string(style::kTunnel) +
                                   "\" stroke-width=\"7\" stroke-opacity=\"0.8\"") +
             "</g>");
  }
  page.add("</g>");

  page.add("<g id=\"plan-signals\">");
  for (size_t i = 0; i < m.cell_track.size(); ++i) {
    if (m.cell_track[i].kind != model::kind::kSignal) continue;
    const long metre = (static_cast<long>(i) - 1) * 50;
    if (metre > last) continue;
    const Point p = page_at(metre);
    obstacles.push_back(p);
    const int code = signal_code(m.cell_track[i]);
    page.add(signal_mark(p.x, p.y, code, "",
                         title(hover.cell(i, signal_kind_label(code) + " at " + hover.place(i)))));
  }
  page.add("</g>");

  struct Named {
    Point at;
    std::string name;
    std::string mark;  // the element, without its label
    bool station;
  };
  std::vector<Named> named;
  for (int r = 1; r <= model::kFirstSignTextRecord; ++r) {
    const model::ServiceRecord& s = m.service_table[static_cast<size_t>(r)];
    if (!is_station(s) || s.position_m > last) continue;
    const Point p = page_at(s.position_m);
    const bool stop = style::stops(s);
    const std::string what = std::string(stop ? "station (stop" : "station (pass-through") +
                             (stop ? ", " + present::clock_text(s.time_s) : std::string()) + ") " +
                             s.text + " at " + station_place(m, r);
    named.push_back({p, s.text,
                     "<rect class=\"station " + std::string(stop ? "stop" : "pass") + "\" x=\"" +
                         num(p.x - 4.5) + "\" y=\"" + num(p.y - 4.5) +
                         "\" width=\"9\" height=\"9\" fill=\"" +
                         (stop ? style::kStation : "white") + "\" stroke=\"" + style::kStation +
                         "\" stroke-width=\"2\">" + title(hover.record(r, what)) + "</rect>",
                     true});
  }
  for (size_t i = 0; i < m.cell_track.size(); ++i) {
    const model::Cell& c = m.cell_track[i];
    if (c.kind != model::kind::kNameBoard) continue;
    const long metre = (static_cast<long>(i) - 1) * 50;
    if (metre > last) continue;
    const Point p = page_at(metre);
    const std::string board = c.value_a > 0 && c.value_a < model::kServiceRecords
                                  ? m.service_table[static_cast<size_t>(c.value_a)].text
                                  : std::string();
    const std::string what = "name board " + board + " at " + hover.place(i);
    named.push_back({p, board,
                     "<path class=\"name-board\" d=\"M" + num(p.x) + " " + num(p.y - 5) +
                         " l5 5 l-5 5 l-5 -5 z\" fill=\"" + style::kNameBoard + "\">" +
                         title(hover.cell(i, what)) + "</path>",
                     false});
  }
  for (const Named& n : named) obstacles.push_back(n.at);

  const double bottom = top + view.height();
  std::vector<Box> placed;
  const auto draw_label = [&](const Label& l, const std::string& name, const std::string& cls,
                              const std::string& colour, double font_size) {
    placed.push_back(l.box);
    if (l.leader)
      page.add("<line class=\"leader\" x1=\"" + num(l.from.x) + "\" y1=\"" + num(l.from.y) +
               "\" x2=\"" + num(l.to.x) + "\" y2=\"" + num(l.to.y) + "\" stroke=\"" + colour +
               "\" stroke-width=\"0.75\"/>");
    page.add(text(l.x, l.baseline, name, cls,
                  " fill=\"" + colour + "\" font-family=\"" + labels::kFontFamily +
                      "\" font-size=\"" + num(font_size) + "\"" +
                      (l.end ? " text-anchor=\"end\"" : "")));
  };
  {
    // Placed first: the names then keep clear of it.
    const std::string label = "line end " + km(end);
    if (const auto l =
            place_label(page_at(end), label, kEndFontSize, obstacles, placed, marks, top, bottom))
      draw_label(*l, label, "line-end-label", style::kLineEnd, kEndFontSize);
  }
  for (bool stations : {true, false}) {
    page.add(stations ? "<g id=\"plan-stations\">" : "<g id=\"plan-boards\">");
    for (const Named& n : named) {
      if (n.station != stations) continue;
      page.add(n.mark);
      if (n.name.empty()) continue;
      const double size = stations ? kStationFontSize : kBoardFontSize;
      if (const auto l = place_label(n.at, n.name, size, obstacles, placed, marks, top, bottom))
        draw_label(*l, n.name, stations ? "station-name" : "board-text",
                   stations ? style::kStation : style::kNameBoard, size);
    }
    page.add("</g>");
  }
  return view.height();
}

}  // namespace tools::plot
