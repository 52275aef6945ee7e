// The line source from the service and cell files.
#include <algorithm>
#include <map>

#include "tools/decompile/recover.h"

namespace tools::decompile {
namespace {

// A point feature written at the first metre that gives its cell.
int64_t point_position(int64_t cell) { return (cell - 1) * 50; }

// The last cell a profile entry may start in: the end of the pass leaves
// the last three cells alone.
int32_t last_profile_cell(const model::Scenario& m) { return m.cell_last - 3; }

std::vector<Entry> general_entries(const model::Scenario& m, const LineChoices& choices) {
  const auto& t = m.service_table;
  std::vector<Entry> entries;
  entries.push_back({"lunghezza percorso", {number(t[model::kTrainSettingsRecord].end_m)}});
  // The compile adds 100 to the second number of a progressive whose third
  // is 1, after ordering them; the files hold the result.
  // A general part that stopped before its end never ordered them.
  const bool ordered = choices.stop != LineChoices::Stop::kInGeneralPart;
  const char* words[] = {"tre", "due", "uno"};
  for (int i = 0; i < 3; ++i) {
    const model::ServiceRecord& r = t[static_cast<size_t>(choices.progressive_records[i])];
    const int64_t second = ordered && r.position_m == 1 ? int64_t{r.end_m} - 100 : r.end_m;
    entries.push_back({std::string("progressiva chilometrica ") + words[i],
                       {number(r.start_m), number(second), number(r.position_m)}});
  }
  const model::ServiceRecord& backgrounds = t[model::kScenarioRecord];
  entries.push_back({"sfondo uno", {number(backgrounds.start_m)}});
  entries.push_back({"sfondo due", {number(backgrounds.position_m)}});
  entries.push_back({"sfondo tre", {number(backgrounds.end_m)}});
  const model::ServiceRecord& repetition = t[model::kTrainRecord];
  // Without the code's digit the entry stores its numbers and stops the
  // compile (status 5).
  const char* code = !ordered ? "" : repetition.position_m == 9 ? "9 " : "4 ";
  entries.push_back({std::string("ripetizione segnali ") + code + "codici",
                     {number(repetition.start_m), number(repetition.end_m)}});
  return entries;
}

// One entry where the gradient changes; the cells before the first entry
// have gradient 0.
// A line source that stopped in its feature part set the cells only up to
// its last entry's position (`stopped`): the cells after it hold 0, and a
// last entry there fills the cells before it.
Section gradients(const model::Scenario& m, bool stopped) {
  Section s{"[pendenze]", {}};
  int32_t filled_to = last_profile_cell(m);
  if (stopped) {
    filled_to = -1;
    for (int32_t i = 0; i <= m.cell_last; ++i)
      if (m.cell(i).gradient != 0) filled_to = i;
  }
  int previous = 100;
  for (int32_t i = 0; i <= filled_to; ++i) {
    const int g = m.cell(i).gradient;
    if (g == previous) continue;
    s.entries.push_back({"pendenza", {number(int64_t{i} * 50), number(g - 100)}});
    previous = g;
  }
  if (stopped && filled_to >= 0)
    s.entries.push_back({"pendenza", {number((int64_t{filled_to} + 1) * 50), "0"}});
  return s;
}

// A span of cells with one tunnel type.
struct Span {
  int32_t first, last;
  int type;
  bool fillers;
};

Section tunnels(const model::Scenario& m, Notes& notes) {
  std::vector<Span> spans;
  for (int32_t i = 0; i <= m.cell_last; ++i) {
    const int type = m.cell(i).tunnel_type;
    if (type == 0) continue;
    if (!spans.empty() && spans.back().last == i - 1 && spans.back().type == type)
      spans.back().last = i;
    else
      spans.push_back({i, i, type, false});
  }
  Section s{"[montagne]", {}};
  int64_t previous_end = 0;
  bool first = true;
  for (Span& span : spans) {
    // A tunnel given a type above 10 marks every fourth cell of its span as
    // filler; a point feature may have taken some of them since.
    for (int32_t i = span.first + 3; i <= span.last; i += 4)
      if (m.cell(i).kind == model::kind::kTunnelFiller) span.fillers = true;
    const int64_t start = int64_t{span.first} * 50;
    const int64_t end = (int64_t{span.last} + 1) * 50;
    // A tunnel that starts within 150 m of the end of the one before it in
    // the file takes type 3. An entry that covers no cell, far enough
    // before, keeps another type.
    if (!first && span.type != 3 && start - previous_end <= 150) {
      const int64_t before = start - 200;
      s.entries.push_back({"montagna", {number(before), number(before), "0"}});
      notes.add(
          "a tunnel entry that covers no cell stands before each tunnel that starts within "
          "150 m of the one before it, so that it keeps its own type instead of type 3");
    }
    const int type = span.fillers || span.type > 10 ? span.type + 10 : span.type;
    s.entries.push_back({"montagna", {number(start), number(end), number(type)}});
    previous_end = end;
    first = false;
  }
  return s;
}

// A board's speeds are packed as first * 20 + second / 5: the first group
// takes the hundreds, the second the rest, both written as speeds.
Section speed_boards(const model::Scenario& m) {
  Section s{"[cartelli]", {}};
  for (int32_t i = 0; i <= m.cell_last; ++i) {
    const model::Cell& c = m.cell(i);
    if (c.kind != model::kind::kSpeedBoard) continue;
    const int64_t values[] = {c.value_a, c.value_b, c.value_c};
    std::vector<std::string> first, second;
    for (int64_t v : values) {
      first.push_back(number(floor_div(v, 100) * 5));
      second.push_back(number(floor_mod(v, 100) * 5));
    }
    first.push_back(number(floor_div(c.value_d, 10)));
    second.push_back(number(floor_mod(c.value_d, 10)));
    Entry e{"indicatori_vmax", {number(point_position(i))}};
    e.values.insert(e.values.end(), first.begin(), first.end());
    e.values.insert(e.values.end(), second.begin(), second.end());
    s.entries.push_back(std::move(e));
  }
  return s;
}

// Name boards in the order of their records, 80 downward. A record whose
// board cell a station marker took since is given a board in such a cell.
Section name_boards(const model::Scenario& m, Notes& notes) {
  std::map<int, int32_t, std::greater<int>> cell_of_record;
  for (int32_t i = 0; i <= m.cell_last; ++i)
    if (m.cell(i).kind == model::kind::kNameBoard && m.cell(i).value_a >= 1 &&
        m.cell(i).value_a <= model::kFirstSignTextRecord)
      cell_of_record.emplace(m.cell(i).value_a, i);
  const int stations = station_count(m);
  int lowest = model::kFirstSignTextRecord + 1;
  for (int r = model::kFirstSignTextRecord; r > stations; --r)
    if (cell_of_record.count(r) || !m.service_table[static_cast<size_t>(r)].text.empty())
      lowest = r;
  std::vector<int32_t> marker_cells;
  for (int32_t i = m.cell_last; i >= 0; --i)
    if (m.cell(i).kind == model::kind::kStationMarker) marker_cells.push_back(i);
  for (int r = model::kFirstSignTextRecord; r >= lowest; --r) {
    if (cell_of_record.count(r) || marker_cells.empty()) continue;
    cell_of_record.emplace(r, marker_cells.back());
    marker_cells.pop_back();
    notes.add(
        "a name board whose cell the files show as a station marker is placed in that "
        "marker's cell, which the station takes over");
  }
  Section s{"[indicazioni]", {}};
  for (const auto& [record, cell] : cell_of_record) {
    Entry e{"cartello_indicatore",
            {number(point_position(cell)), m.service_table[static_cast<size_t>(record)].text}};
    e.ends_with_text = true;
    s.entries.push_back(std::move(e));
  }
  return s;
}

}  // namespace

void Notes::add(const std::string& note) {
  if (std::find(notes_.begin(), notes_.end(), note) == notes_.end()) notes_.push_back(note);
}

bool writable_text(const std::string& text) {
  if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) return false;
  return text.find_first_of(",\r\n") == std::string::npos;
}

SourceDraft recover_line_source(const model::Scenario& m, const std::vector<Curve>& curves,
                                const LineChoices& choices, Notes& notes) {
  SourceDraft draft;
  draft.general = general_entries(m, choices);
  if (choices.stop == LineChoices::Stop::kInGeneralPart) {
    notes.add(
        "the files hold no plan and no feature: the line source stopped the compile in "
        "its general part, and its last entry does so again (status 5); the train source "
        "is never read");
    draft.sections.push_back({"[fine]", {}});
    return draft;
  }
  const bool stopped = choices.stop == LineChoices::Stop::kInFeaturePart;
  Section curve_section{"[curve]", {}};
  for (const Curve& c : curves)
    curve_section.entries.push_back({c.keyword, {number(c.start), number(c.length)}});
  // The plan reached its last metre with a straight run: an entry that only
  // runs straight takes it there.
  const int32_t last_computed = choices.plan_end - 1;
  if (stopped && last_computed >= 2 &&
      (curves.empty() || curves.back().start + curves.back().length < last_computed))
    curve_section.entries.push_back({"curvad1", {number(last_computed), "0"}});
  draft.sections.push_back(std::move(curve_section));
  draft.sections.push_back(gradients(m, stopped));
  draft.sections.push_back(tunnels(m, notes));
  draft.sections.push_back(speed_boards(m));
  draft.sections.push_back(name_boards(m, notes));
  if (stopped) {
    // A curve keyword with no class digit stops the compile (status 103).
    draft.sections.back().entries.push_back({"curva", {"0", "0"}});
    notes.add("the plan ends at metre " + number(last_computed) +
              ": the line source stopped the compile in its feature part, and its last entry "
              "does so again (status 103); the train source is never read");
  }
  draft.sections.push_back({"[fine]", {}});
  notes.add(
      "each point feature stands at the first metre of the 50 m that give its cell, and "
      "each profile entry (gradient, speed, adhesion) where its value changes: the files "
      "keep cells, not metres");
  return draft;
}

}  // namespace tools::decompile
