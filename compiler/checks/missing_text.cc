// A station or a name board without its text: the player sees an empty
// name.
#include <string>

#include "compiler/checks/entry_view.h"
#include "compiler/field_text.h"
#include "compiler/keyword_fields.h"
#include "compiler/warnings.h"

namespace compiler::checks {

// Adds one warning for each station or name board that is usable but whose name, once trimmed, is
// empty; other kinds and unusable entries give no diagnostic.
void missing_text(const EntryView& view, std::vector<Diagnostic>& out) {
  constexpr int kStationName = field_number(kStationFields, "NAME");
  constexpr int kBoardText = field_number(kNameBoardFields, "text");
  for (int i = 0; i < view.count(); ++i) {
    const SourceEntry& e = view.entry(i);
    const bool station = e.kind == EntryKind::kStation;
    if ((!station && e.kind != EntryKind::kNameBoard) || !view.usable(e) ||
        !trimmed_field(e.name).empty())
      continue;
    // The warning points at the station's NAME field or the board's text field, each found by its
    // number in the keyword's field list.
    const Location at = EntryView::field(e, station ? kStationName : kBoardText);
    // An entry without a position is reported as at "0 m".
    const std::string where = std::to_string(e.position.value_or(0)) + " m";
    out.push_back(warning(
        at, station ? "the station at " + where +
                          " has no name, and the player sees none at its platform; write its "
                          "name as its last field, after ss"
                    : "the name board at " + where +
                          " has no text, and the player sees a blank board; write its text "
                          "after the position, such as '(SOTTOVIA)(MAGLIANA)'"));
  }
}

}  // namespace compiler::checks
