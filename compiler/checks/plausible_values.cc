// Values that are valid numbers but fit another field or another unit
// better than the one they stand in: a radius written where a curve's class
// goes, kilometres with a decimal comma in a metre field, a speed and a
// length (or a position) that look exchanged.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/checks/entry_view.h"
#include "compiler/entry_names.h"
#include "compiler/field_reference.h"
#include "compiler/field_text.h"
#include "compiler/keyword_fields.h"
#include "compiler/line_geometry.h"
#include "compiler/warnings.h"

namespace compiler::checks {
namespace {

// A curve's class is one digit; three digits or more read as a radius in
// metres when they lie between the widest and the tightest class's radius,
// give or take a factor of 3.
constexpr int64_t kSmallestRadius = 100;
constexpr int64_t kLargestRadius = 30000;
// The highest speed a board can show; a speed field above it holds no
// speed a train runs at.
constexpr int64_t kHighestBoardSpeed = 495;
// A position below this many metres, written with a decimal comma, reads as
// kilometres: the longest line the format takes is 1000 km.
constexpr int64_t kMostKilometres = 1000;
// A cell holds a gradient + 100 in one byte.
constexpr int64_t kLowestGradient = -100;
constexpr int64_t kHighestGradient = 155;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string radius_text(double k) { return std::to_string(std::lround(1 / k)) + " m"; }

class PlausibleValues : Family {
 public:
  PlausibleValues(const EntryView& view, std::vector<Diagnostic>& out)
      : Family(view, out), view_(view) {}
  void run() {
    curve_classes_as_radius();
    kilometres_in_metre_fields();
    exchanged_speed_and_length();
    gradients_no_cell_holds();
  }

 private:
  // "curvad5000": the class test finds the 5 and lays a 500 m curve.
  void curve_classes_as_radius() {
    for (int i : of_kind(EntryKind::kCurve)) {
      const SourceEntry& e = entry(i);
      const std::string written = trimmed_field(e.keyword);
      const size_t from = written.find_first_of("0123456789");
      if (from == std::string::npos) continue;
      size_t to = from;
      while (to < written.size() && is_digit(written[to])) ++to;
      if (to - from < 2) continue;
      const std::span<const CurveClass> classes = curve_classes();
      const CurveClass* read = nullptr;
      for (const CurveClass& c : classes)
        if (written.find(c.digit) != std::string::npos) {
          read = &c;
          break;
        }
      if (!read) continue;
      std::string message = "'" + written + "' is read as class " + read->digit +
                            ", a curve of radius " + radius_text(read->k) +
                            ": the class is one digit, 1 to 6 (radius";
      for (const CurveClass& c : classes)
        message += std::string(&c == classes.data() ? " " : ", ") + radius_text(c.k);
      message += ")";
      const std::string digits = written.substr(from, to - from);
      const bool radius = digits.size() <= 6 && std::stoll(digits) >= kSmallestRadius &&
                          std::stoll(digits) <= kLargestRadius;
      if (radius) {
        const double r = static_cast<double>(std::stoll(digits));
        const CurveClass* nearest = &classes.front();
        for (const CurveClass& c : classes)
          if (std::abs(std::log(r * c.k)) < std::abs(std::log(r * nearest->k))) nearest = &c;
        message += "; for a radius of " + digits + " m write '" + written.substr(0, from) +
                   nearest->digit + written.substr(to) + "' (radius " + radius_text(nearest->k) +
                   ")";
      } else {
        message += "; write one digit";
      }
      add(warning(e.keyword_at, message));
    }
  }

  // "segnale, 27,4, 2, ...": 27 m, every later field one place on, and the
  // last one left over on the line.
  void kilometres_in_metre_fields() {
    for (int i = 0; i < count(); ++i) {
      const SourceEntry& e = entry(i);
      const KeywordReference& r = reference_for(e.kind);
      if (r.fields.size() < 2 || r.fields[0].unit != "m" || e.fields.size() < r.fields.size() ||
          e.kind == EntryKind::kStation || e.kind == EntryKind::kNameBoard)
        continue;
      const std::string_view text = view_.text(e.keyword_at.file);
      const Location& first = e.fields[0];
      const int64_t km = e.numbers[0];
      const size_t comma = first.offset + first.length;
      if (km < 0 || km >= kMostKilometres || comma + 1 >= text.size() || text[comma] != ',' ||
          !is_digit(text[comma + 1]) || !is_whole_number(text.substr(first.offset, first.length)))
        continue;
      const std::string_view decimals = text.substr(comma + 1, e.fields[1].length);
      if (e.fields[1].offset != comma + 1 || decimals.size() > 3 ||
          decimals.find_first_not_of("0123456789") != std::string_view::npos)
        continue;
      const std::optional<std::string> leftover = field_left_over(text, e);
      if (!leftover) continue;
      int64_t metres = km * 1000;
      int64_t scale = 100;
      for (char c : decimals) {
        metres += (c - '0') * scale;
        scale /= 10;
      }
      Location at = first;
      at.length = comma + 1 + decimals.size() - first.offset;
      add(warning(at, "'" + std::string(text.substr(first.offset, at.length)) + "' is read as " +
                          std::to_string(km) + " m, and " + std::string(decimals) +
                          " as the next field, " + std::string(r.fields[1].name) +
                          ": kilometres with a decimal comma? Positions are whole metres: "
                          "write " +
                          std::to_string(metres) +
                          "; every later field moved one place on, and the last, '" + *leftover +
                          "', is left over as a field of its own"));
    }
  }

  // The number on the entry's line after its last field, if any.
  static std::optional<std::string> field_left_over(std::string_view text, const SourceEntry& e) {
    const Location& last = e.fields.back();
    if (last.line != e.keyword_at.line) return std::nullopt;
    size_t at = last.offset + last.length;
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    if (at >= end || text[at] != ',') return std::nullopt;
    const size_t next_comma = std::min(text.find(',', at + 1), end);
    const std::string field = trimmed_field(text.substr(at + 1, next_comma - at - 1));
    if (!is_whole_number(field)) return std::nullopt;
    return field;
  }

  // A speed faster than any board shows beside a length or position that
  // would be a plain speed.
  void exchanged_speed_and_length() {
    const auto looks_like_speed = [](int64_t v) {
      return v > 0 && v <= kHighestBoardSpeed && v % 5 == 0;
    };
    constexpr int kSlowdownSpeed = field_number(kSlowdownFields, "v");
    constexpr int kSlowdownLength = field_number(kSlowdownFields, "length");
    for (int i : of_kind(EntryKind::kSlowdown)) {
      const SourceEntry& e = entry(i);
      const int64_t v = number(e, kSlowdownSpeed);
      const int64_t length = number(e, kSlowdownLength);
      if (v <= kHighestBoardSpeed || !looks_like_speed(length)) continue;
      add(warning(field(e, kSlowdownSpeed),
                  exchanged(e, "v", v, "length", length, kSlowdownSpeed, kSlowdownLength)));
    }
    constexpr int kPosition = field_number(kSpeedFields, "p");
    constexpr int kSpeed = field_number(kSpeedFields, "v");
    for (int i : of_kind(EntryKind::kSpeed)) {
      const SourceEntry& e = entry(i);
      const int64_t p = number(e, kPosition);
      const int64_t v = number(e, kSpeed);
      if (v <= kHighestBoardSpeed || !looks_like_speed(p)) continue;
      add(warning(field(e, kSpeed), exchanged(e, "v", v, "p", p, kSpeed, kPosition)));
    }
  }

  // The message for `name` = `value` beside `other_name` = `other`, with
  // the entry as it reads with the two swapped.
  std::string exchanged(const SourceEntry& e, const std::string& name, int64_t value,
                        const std::string& other_name, int64_t other, int n, int other_n) const {
    std::string swapped = keyword_of(e.kind);
    for (size_t k = 0; k < e.numbers.size(); ++k) {
      const int field_n = static_cast<int>(k) + 1;
      const int64_t shown = field_n == n ? other : field_n == other_n ? value : e.numbers[k];
      swapped += ", " + std::to_string(shown);
    }
    return written_keyword(e) + " field " + name + ": " + std::to_string(value) +
           " km/h is faster than any board can show (" + std::to_string(kHighestBoardSpeed) +
           " km/h), and " + other_name + ", " + std::to_string(other) +
           ", would be a plain speed: are the two exchanged? Write '" + swapped + "'";
  }

  // "pendenza, 6800, 9300, -30", a stretch written as from, to, value:
  // 9300 is read as the gradient, and the fault shows only where the cells
  // are filled with it, at the next gradient entry or the end of the line.
  void gradients_no_cell_holds() {
    constexpr int kValue = field_number(kGradientFields, "g");
    for (int i : of_kind(EntryKind::kGradient)) {
      const SourceEntry& e = entry(i);
      const int64_t g = number(e, kValue);
      if (g >= kLowestGradient && g <= kHighestGradient) continue;
      std::string message = written_keyword(e) + " field g: " + std::to_string(g) +
                            " per mille is outside " + std::to_string(kLowestGradient) + " to " +
                            std::to_string(kHighestGradient) +
                            ", the gradients a cell holds, so the compile fails where the next "
                            "cells are given it (at the next gradient entry, or the end of the "
                            "line)";
      if (field_left_over(view_.text(e.keyword_at.file), e))
        message +=
            "; written as from, to, value? An entry gives where a gradient starts and "
            "its value: write '" +
            keyword_of(e.kind) + ", " + std::to_string(number(e, 1)) + ", <gradient>'";
      add(warning(field(e, kValue), message));
    }
  }

  const EntryView& view_;
};

}  // namespace

void plausible_values(const EntryView& view, std::vector<Diagnostic>& out) {
  PlausibleValues(view, out).run();
}

}  // namespace compiler::checks
