// Curves laid in the order written: one over metres already laid, or one
// of no length.
#include <algorithm>
#include <cstdint>
#include <string>

#include "compiler/checks/entry_view.h"
#include "compiler/field_text.h"
#include "compiler/keyword_fields.h"
#include "compiler/warnings.h"

namespace compiler::checks {
namespace {

std::string lower_trimmed(std::string_view text) { return lower_ascii(trimmed_field(text)); }

class CurveOrder : Family {
 public:
  using Family::Family;
  void run() { curves(); }

 private:
  // The plan is laid metre by metre in the order of the curve entries: a
  // curve that starts behind the metres already laid begins where they end.
  void curves() {
    constexpr int kStart = field_number(kCurveFields, "s");
    constexpr int kLength = field_number(kCurveFields, "n");
    int64_t cursor = 2;  // the next metre to lay
    const SourceEntry* previous = nullptr;
    for (int i : of_kind(EntryKind::kCurve)) {
      const SourceEntry& e = entry(i);
      const int64_t s = number(e, kStart);
      const int64_t n = number(e, kLength);
      const std::string name = "'" + lower_trimmed(e.keyword) + "'";
      if (n <= 0) {
        add(warning(field(e, kLength), name + " field n: a curve " + metres(n) +
                                           " long lays no curve; give its length"));
      } else if (previous && cursor > s + 1) {
        const int64_t s0 = number(*previous, kStart);
        const int64_t end0 = s0 + number(*previous, kLength);
        std::string message = name + " at " + metres(s);
        if (s < s0)
          message += " is listed after the curve at " + metres(s0) +
                     ", but curves are laid in the order written";
        else if (s < end0)
          message +=
              " starts inside the curve before it (" + metres(s0) + " to " + metres(end0) + ")";
        else
          message += " starts behind the end of the curves before it";
        message += ": the plan is already laid up to metre " + std::to_string(cursor - 1) + ", so ";
        message += s + n < cursor ? std::string("this curve changes nothing")
                                  : "only its last " + metres(s + n - cursor + 1) + " are laid";
        message += s < s0 || s >= end0 ? "; list the curves in increasing order of start"
                                       : "; start it at " + metres(end0) + " or later";
        add(warning(field(e, kStart), message));
      }
      cursor = std::max(cursor, s + 1);
      cursor = std::max(cursor, s + n + 1);
      previous = &e;
    }
  }
};

}  // namespace

void curve_order(const EntryView& view, std::vector<Diagnostic>& out) {
  CurveOrder(view, out).run();
}

}  // namespace compiler::checks
