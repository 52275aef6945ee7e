// Speed, adhesion and gradient entries: a profile with no entry, or entries
// listed so that one takes effect elsewhere than at its position.
#include <algorithm>
#include <cstdint>
#include <string>

#include "compiler/checks/entry_view.h"
#include "compiler/keyword_fields.h"
#include "compiler/warnings.h"
#include "model/rounding.h"

namespace compiler::checks {
namespace {

// The cell a profile value starts in, as metres.
std::string cell_at(int64_t cell) {
  return "cell " + std::to_string(cell) + " (" + metres(cell * 50) + ")";
}

class ProfileOrder : Family {
 public:
  using Family::Family;
  void run() {
    profile(EntryKind::kSpeed, "speed", " km/h", true);
    profile(EntryKind::kAdhesion, "adhesion", "", true);
    profile(EntryKind::kGradient, "gradient", "", false);
  }

 private:
  // Speed, adhesion and gradient entries each fill the cells from their
  // profile's cursor up to their own cell with the value of the entry before,
  // and move the cursor on by one cell at least: an entry listed behind the
  // one before it takes effect at the cursor, not at its position.
  void profile(EntryKind kind, const std::string& what, const std::string& unit,
               bool starts_at_zero) {
    // The three profiles lay out their fields alike: position, value.
    constexpr int kPosition = 1;
    constexpr int kValue = 2;
    static_assert(field_number(kSpeedFields, "p") == kPosition &&
                  field_number(kSpeedFields, "v") == kValue &&
                  field_number(kAdhesionFields, "p") == kPosition &&
                  field_number(kAdhesionFields, "a") == kValue &&
                  field_number(kGradientFields, "p") == kPosition &&
                  field_number(kGradientFields, "g") == kValue);
    const std::string name = "'" + keyword_of(kind) + "'";
    const std::vector<int> entries = of_kind(kind);
    if (entries.empty()) {
      // Only a train source read to its end lacks the entries for sure.
      if (starts_at_zero && train_source_read() && !has_error())
        add(warning(Location::whole_file(model::FileKind::kTrainSource),
                    "the train source has no " + name + " entry, so every cell gets " + what +
                        " 0" + unit + "; add '" + keyword_of(kind) + ", 0, <" + what +
                        ">' after '[generale]'"));
      return;
    }
    int64_t cursor = 0;
    int64_t value_from = 0;  // the cell the previous entry's value starts in
    const SourceEntry* previous = nullptr;
    for (int i : entries) {
      const SourceEntry& e = entry(i);
      const int64_t p = number(e, kPosition);
      const int64_t q = model::stretch_cell(p);
      const int64_t from = q > 0 ? std::max(q, cursor + 1) : cursor;
      if (!previous && q > 0 && starts_at_zero)
        add(warning(field(e, kPosition), "the first " + name + " entry is at " + metres(p) +
                                             ": the cells before it, 0 to " +
                                             std::to_string(q - 1) + ", get " + what + " 0" + unit +
                                             "; add '" + keyword_of(kind) + ", 0, <" + what +
                                             ">' before it"));
      if (previous && q <= cursor) {
        const int64_t p0 = number(*previous, kPosition);
        std::vector<std::string> effects;
        if (from != std::max<int64_t>(q, 0))
          effects.push_back("its " + what + " " + std::to_string(number(e, kValue)) + unit +
                            " holds from " + cell_at(from) + " on, not from " + metres(p));
        if (from == value_from) effects.emplace_back("the one before it holds in no cell");
        const bool same_cell = q <= std::max<int64_t>(model::stretch_cell(p0), 0);
        std::string message;
        if (p < p0)
          message = name + " at " + metres(p) + " is listed after the one at " + metres(p0) +
                    ", but the entries take effect in the order written";
        else if (same_cell)
          message = name + " at " + metres(p) + " falls in the cell of the one before it, at " +
                    metres(p0);
        else
          message = name + " at " + metres(p) + " lies behind " + cell_at(value_from) +
                    ", where the one before it already takes effect";
        for (size_t k = 0; k < effects.size(); ++k)
          message += (k == 0 ? ": " : ", and ") + effects[k];
        message += same_cell && p >= p0
                       ? "; give each entry a cell of its own, 50 m apart"
                       : "; list the " + name + " entries in increasing order of position";
        add(warning(field(e, kPosition), message));
      }
      cursor = q > 0 ? from : cursor;
      value_from = from;
      previous = &e;
    }
  }
};

}  // namespace

void profile_order(const EntryView& view, std::vector<Diagnostic>& out) {
  ProfileOrder(view, out).run();
}

}  // namespace compiler::checks
