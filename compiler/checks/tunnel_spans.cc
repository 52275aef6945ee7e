// Tunnels: a span that covers no cell, or a type that becomes 3.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/checks/entry_view.h"
#include "compiler/keyword_fields.h"
#include "compiler/warnings.h"
#include "model/rounding.h"

namespace compiler::checks {
namespace {

// Warns about tunnel entries whose stored form differs from what was written: a span that rounds
// to no cell, and a type that is stored as 3 because the tunnel starts 150 m or less after the end
// of the one listed before it. run() walks the entries that of_kind returns for tunnels, in their
// listed order. It keeps the previous entry so that each gap is measured from that entry's end,
// and it hands every warning to add.
class TunnelSpans : Family {
 public:
  using Family::Family;
  void run() { tunnels(); }

 private:
  void tunnels() {
    constexpr int kStart = field_number(kTunnelFields, "start");
    constexpr int kEnd = field_number(kTunnelFields, "end");
    constexpr int kType = field_number(kTunnelFields, "type");
    const SourceEntry* previous = nullptr;
    for (int i : of_kind(EntryKind::kTunnel)) {
      const SourceEntry& e = entry(i);
      const int64_t start = number(e, kStart);
      const int64_t end = number(e, kEnd);
      // A written type above 10 is compared with 10 taken off, so 13 counts as 3 and raises no
      // type warning.
      const int64_t type = number(e, kType) > 10 ? number(e, kType) - 10 : number(e, kType);
      const int64_t first = model::stretch_cell(start);
      // std::nearbyint rounds in the current rounding mode, which by default sends halves to even:
      // an end of 1020 m gives 19.4, so cell 19, and an end of 1075 m gives 20.5, so cell 20.
      const int64_t last = static_cast<int64_t>(std::nearbyint(end / 50.0 - 1.0));
      const std::string span = metres(start) + " to " + metres(end);
      // A tunnel that covers no cell gets only this warning and never the type check, but it still
      // becomes the previous tunnel below.
      if (first > last) {
        add(warning(field(e, kEnd),
                    end < start
                        ? "the tunnel from " + span +
                              " ends before it starts and covers no cell; its end must come "
                              "after its start (are the two swapped?)"
                        : "the tunnel from " + span +
                              " covers no cell: its cells run from round(start / 50) to "
                              "round(end / 50 - 1), here " +
                              std::to_string(first) + " to " + std::to_string(last) +
                              "; make it end at " + metres((first + 1) * 50) + " or later"));
      } else if (previous && start - number(*previous, kEnd) <= 150 && type != 3) {
        // Worked gap: if the previous tunnel ends at 2000 m and this one starts at 2100 m, the gap
        // is 100 m, which is 150 or less. An overlapping start gives a negative gap and also lands
        // here.
        const int64_t start0 = number(*previous, kStart);
        const int64_t end0 = number(*previous, kEnd);
        const std::string before = "(" + metres(start0) + " to " + metres(end0) + ")";
        std::string why;
        if (start < start0)
          why = "the tunnel listed before it " + before +
                " lies beyond it, and a tunnel that starts 150 m or less after the end of the "
                "one listed before it gets type 3; list the tunnels in order of position";
        else if (start < end0)
          why = "it overlaps the tunnel before it " + before +
                ", and a tunnel that starts 150 m or less after the end of the previous one "
                "gets type 3; make one tunnel of the two";
        else
          why = "it starts " + metres(start - end0) + " after the end of the tunnel before it " +
                before +
                ", and a tunnel that starts 150 m or less after the previous one gets type 3; "
                "write 3, or leave more than 150 m between them";
        Diagnostic d =
            stored_otherwise(e, kType, "stored as 3, not " + std::to_string(type) + ": " + why);
        // Only a tunnel listed in order and apart from the one before is
        // surely meant as one of its own, with the type it gets.
        const bool in_order_and_apart =
            start >= end0 && e.fields.size() >= static_cast<size_t>(kType);
        // The fix is offered only when the type field was actually written. Without it, field()
        // would point at the keyword, and the replacement would land there instead.
        if (in_order_and_apart) d.fixes.push_back(Fix{"write 3", field(e, kType), "3"});
        add(std::move(d));
      }
      // This is set for every tunnel taken from of_kind, so the next gap is always measured from
      // the tunnel listed just before.
      previous = &e;
    }
  }
};

}  // namespace

// Builds the check over view, with out as the list that its warnings go to, and runs it once.
void tunnel_spans(const EntryView& view, std::vector<Diagnostic>& out) {
  TunnelSpans(view, out).run();
}

}  // namespace compiler::checks
