// The curves of the line from its plan. Every computed point is grown from
// the two before it by a straight step or by a curve step of one of twelve
// curvatures; so the plan fixes, metre by metre, which step made it. Each
// metre is tried with the compiler's own steps and must match bit for bit;
// runs of one curvature become curve entries.
#include <array>
#include <cmath>
#include <optional>

#include "compiler/line_geometry.h"
#include "tools/decompile/recover.h"

namespace tools::decompile {
namespace {

// A curve entry may not carry the plan cursor past this metre.
constexpr int64_t kLastCurveMetre = 1000000;

struct Step {
  std::string keyword;  // empty: a straight step
  double k = 0;
};

// The straight step first, then every curve keyword the compile knows.
std::vector<Step> all_steps() {
  std::vector<Step> steps{{"", 0}};
  for (const char* side : {"d", "s"})
    for (char digit = '1'; digit <= '6'; ++digit) {
      const std::string keyword = std::string("curva") + side + digit;
      steps.push_back({keyword, *compiler::curve_curvature(keyword)});
    }
  return steps;
}

// Point `m` of the plan grown from the two before it by `step`, through the
// compiler's own step functions.
std::pair<double, double> grow(model::LineTable& window, const Step& step) {
  int32_t m = 2;
  if (step.keyword.empty())
    compiler::extend_straight(window, m, 2, compiler::kNoCursorLimit);
  else
    compiler::extend_curve(window, m, 2, step.k, compiler::kNoCursorLimit);
  return {window.at(2, 0).value, window.at(2, 1).value};
}

bool same_bits(double a, double b) { return std::signbit(a) == std::signbit(b) && a == b; }

}  // namespace

PlanRecovery recover_curves(const model::LineTable& plan, int32_t line_span, int32_t computed_to) {
  PlanRecovery result;
  if (plan.last_row() != line_span) {
    result.problems.push_back("the line geometry file holds " + number(plan.last_row() + 1) +
                              " metres; a line of this length has " + number(line_span + 1));
    return result;
  }
  const model::Variant expected_start[2][2] = {
      {model::Variant::integer(0), model::Variant::integer(0)},
      {model::Variant::integer(0), model::Variant::integer(1)}};
  for (int32_t m = 0; m < 2; ++m)
    for (int col = 0; col < 2; ++col)
      if (!(plan.at(m, col) == expected_start[m][col]))
        result.problems.push_back("line geometry: metre " + number(m) + " column " + number(col) +
                                  " is not the plan's fixed start point");
  for (int32_t m = std::max(computed_to + 1, 2); m <= line_span; ++m)
    for (int col = 0; col < 2; ++col)
      if (plan.at(m, col).tag != model::Variant::kEmpty) {
        result.problems.push_back("line geometry: metre " + number(m) + " column " + number(col) +
                                  " holds a value; the metres after metre " + number(computed_to) +
                                  " stay empty");
        m = line_span;
        break;
      }

  const std::vector<Step> steps = all_steps();
  model::LineTable window;
  window.allocate(2);
  size_t previous = 0;          // the step of the metre before: runs are long
  std::vector<size_t> step_of;  // per metre from 2
  step_of.reserve(static_cast<size_t>(std::max(line_span - 3, 0)));
  int unmatched = 0;
  for (int32_t m = 2; m <= computed_to; ++m) {
    const model::Variant& x = plan.at(m, 0);
    const model::Variant& y = plan.at(m, 1);
    for (int i = 0; i < 2; ++i)
      for (int col = 0; col < 2; ++col) window.at(i, col) = plan.at(m - 2 + i, col);
    std::optional<size_t> found;
    if (x.tag == model::Variant::kDouble && y.tag == model::Variant::kDouble) {
      for (size_t n = 0; n < steps.size() && !found; ++n) {
        const size_t candidate = n == 0 ? previous : (n <= previous ? n - 1 : n);
        const auto [gx, gy] = grow(window, steps[candidate]);
        if (same_bits(gx, x.value) && same_bits(gy, y.value)) found = candidate;
      }
    }
    if (!found) {
      // The nearest step stands in for it, for a best-effort source.
      double best = INFINITY;
      size_t nearest = 0;
      for (size_t n = 0; n < steps.size(); ++n) {
        const auto [gx, gy] = grow(window, steps[n]);
        const double distance = std::fabs(gx - x.value) + std::fabs(gy - y.value);
        if (distance < best) best = distance, nearest = n;
      }
      found = nearest;
      if (++unmatched <= 20)
        result.problems.push_back(
            "line geometry: metre " + number(m) +
            (x.tag != model::Variant::kDouble || y.tag != model::Variant::kDouble
                 ? " is not a computed point"
                 : " is made by no straight or curve step from the two metres before it"));
    }
    previous = *found;
    step_of.push_back(*found);
  }
  if (unmatched > 20)
    result.problems.push_back("line geometry: " + number(unmatched - 20) +
                              " more metres made by no step");

  for (size_t i = 0; i < step_of.size();) {
    size_t j = i;
    while (j < step_of.size() && step_of[j] == step_of[i]) ++j;
    if (step_of[i] != 0) {
      const int32_t first = static_cast<int32_t>(i) + 2;
      const int32_t last = static_cast<int32_t>(j) + 1;
      if (last >= kLastCurveMetre)
        result.problems.push_back("line geometry: the curve over metres " + number(first) + " to " +
                                  number(last) + " reaches past metre " +
                                  number(kLastCurveMetre - 1) + ", the last a curve entry may lay");
      result.curves.push_back({first - 1, last - first + 1, steps[step_of[i]].keyword});
    }
    i = j;
  }
  return result;
}

}  // namespace tools::decompile
