// The train source from the service and cell files.
#include <algorithm>

#include "tools/decompile/recover.h"

namespace tools::decompile {
namespace {

int64_t point_position(int64_t cell) { return (cell - 1) * 50; }

// A profile (speed, adhesion): one entry where the cells' value changes; the
// cells before the first entry hold the value of none, 0.
// A train source that stopped filled the cells only up to its last entry's
// position (`stopped`); a last entry there fills the cells before it.
Section profile(const model::Scenario& m, const char* header, const char* keyword,
                uint8_t model::Cell::*field, int scale, bool stopped) {
  Section s{header, {}};
  int32_t filled_to = m.cell_last - 3;
  if (stopped) {
    filled_to = -1;
    for (int32_t i = 0; i <= m.cell_last; ++i)
      if (m.cell(i).*field != 0) filled_to = i;
  }
  int previous = 0;
  for (int32_t i = 0; i <= filled_to; ++i) {
    const int value = m.cell(i).*field;
    if (value == previous) continue;
    s.entries.push_back({keyword, {number(int64_t{i} * 50), number(int64_t{value} * scale)}});
    previous = value;
  }
  if (stopped && filled_to >= 0)
    s.entries.push_back({keyword, {number((int64_t{filled_to} + 1) * 50), "0"}});
  return s;
}

// A station entry that failed after its first numbers: they are stored,
// its platform was never made.
bool partial_station(const model::ServiceRecord& r) { return r.start_m == 0 && r.end_m == 0; }

bool holds_station(const model::ServiceRecord& r) {
  return r.kind || r.start_m || r.end_m || r.position_m || r.flag_a || r.word_a || r.word_b ||
         r.word_c || r.word_d || r.word_e || r.byte_a || r.byte_b || r.byte_c || r.byte_d ||
         r.time_s;
}

// A station's length and its 6th number from its platform extent: the
// extent is the position less the length (or half of it), and 50 m more at
// the end when the 6th number is nonzero.
Entry station_entry(const model::ServiceRecord& r, int n, Notes& notes) {
  const int64_t p = r.position_m;
  int64_t length = 0;
  int64_t sixth = r.byte_c;
  if (r.kind >= 5 && r.kind <= 8) {
    length = p - r.start_m;
  } else {
    length = 2 * (p - r.start_m);
    // The first station's 6th number is cleared after its extent is made.
    if (n == 1 && int64_t{r.end_m} - (p + length / 2) == 50) {
      sixth = 1;
      notes.add(
          "the first station's 6th number, which the files do not keep, is written as 1 "
          "where its platform ends 50 m beyond its half length");
    }
  }
  const int64_t time = r.time_s;
  const int64_t hours = floor_div(time, 3600);
  const int64_t minutes = floor_div(time - hours * 3600, 60);
  const int64_t seconds = time - hours * 3600 - minutes * 60;
  Entry e{"stazione",
          {number(p), number(r.kind), number(length), number(r.flag_a), number(r.byte_d),
           number(sixth), number(r.word_a), number(r.word_b), number(r.byte_a), number(r.word_c),
           number(r.word_d), number(r.word_e), number(r.byte_b), number(hours), number(minutes),
           number(seconds), r.text}};
  e.ends_with_text = true;
  return e;
}

// The sum of a signal's sx * 3 + dx, read from the repeat codes it wrote
// before itself where they survive and agree with its packed value_d.
int64_t signal_code(const model::Scenario& m, int32_t cell) {
  const int64_t packed = m.cell(cell).value_d;
  for (int k = 1; k <= 4; ++k) {
    const int32_t at = cell - 2 * k;
    if (at < 0) break;
    const int64_t code = m.cell(at).repeat_code - k;
    if (code < 0 || code % 10 != 0) continue;
    const int64_t sum = code / 10;
    if (floor_mod(packed - sum, 10) == 0) return sum;
  }
  return floor_mod(packed, 10);
}

Entry signal_entry(const model::Scenario& m, int32_t i, Notes& notes) {
  const model::Cell& c = m.cell(i);
  const int64_t sum = signal_code(m, i);
  const int64_t rapp = floor_div(int64_t{c.value_d} - sum, 10);
  int64_t sx = sum / 3, dx = sum % 3, tempo = 0;
  if (c.signal_time != 0) {
    // Only a signal with sx = 2 keeps its delay; a delay of 1 to 100 is
    // stored as 101, so a stored 1 to 100 is the low byte of a larger one.
    sx = 2;
    dx = sum - 6;
    tempo = c.signal_time <= 100 ? c.signal_time + 256 : c.signal_time;
  }
  notes.add(
      "each signal's numbers are split from the packed cell as the built-in sources "
      "write them (s1 * 10 + d1 and so on, sx and dx from sx * 3 + dx); other splits "
      "give the same bytes");
  const int64_t a = c.value_a, b = c.value_b, cc = c.value_c;
  return Entry{
      "segnale",
      {number(point_position(i)), number(sx), number(floor_div(a, 10)), number(floor_div(b, 10)),
       number(floor_div(cc, 10)), number(rapp), number(dx), number(floor_mod(a, 10)),
       number(floor_mod(b, 10)), number(floor_mod(cc, 10)), number(tempo)}};
}

// A slowdown from its start cell: the end is the next end cell with its
// values; a start alone is a slowdown so short that it shares one cell.
Entry slowdown_entry(const model::Scenario& m, int32_t s) {
  const model::Cell& start = m.cell(s);
  int32_t end = s;
  for (int32_t i = s + 1; i <= m.cell_last; ++i) {
    const model::Cell& c = m.cell(i);
    if (c.kind == model::kind::kSlowdownStart) break;
    if (c.kind == model::kind::kSlowdownEnd && c.value_a == start.value_a &&
        c.value_b == start.value_b && c.value_c == start.value_c) {
      end = i;
      break;
    }
  }
  const int64_t begin = point_position(s);
  const int32_t before_board = s - 25;
  const bool pre_warning = begin > 1500 && before_board - 3 >= 0 &&
                           m.cell(before_board).kind == model::kind::kPreWarning;
  return Entry{"rallentamento",
               {number(begin), number(start.value_a), number(int64_t{end - s} * 50),
                number(start.value_c), pre_warning ? "1" : "0", number(start.value_b)}};
}

}  // namespace

bool train_source_stopped(const model::Scenario& m) {
  const int stations = station_count(m);
  if (stations > 0 && partial_station(m.service_table[static_cast<size_t>(stations)])) return true;
  // The end of the pass fills both profiles up to the last three cells.
  const int32_t last = m.cell_last - 3;
  if (last < 1 || m.cell(last).speed_limit != 0 || m.cell(last).adhesion != 0) return false;
  for (int32_t i = 0; i < last; ++i)
    if (m.cell(i).speed_limit != 0 || m.cell(i).adhesion != 0) return true;
  return false;
}

int station_count(const model::Scenario& m) {
  int count = 0;
  for (int r = 1; r < model::kFirstSignTextRecord; ++r)
    if (holds_station(m.service_table[static_cast<size_t>(r)])) count = r;
  for (const model::Cell& c : m.cell_track)
    if (c.kind == model::kind::kStationMarker && c.value_a > count &&
        c.value_a < model::kFirstSignTextRecord)
      count = c.value_a;
  return count;
}

SourceDraft recover_train_source(const model::Scenario& m, const TrainChoices& choices,
                                 Notes& notes) {
  const auto& t = m.service_table;
  SourceDraft draft;
  const model::ServiceRecord& train = t[model::kTrainSettingsRecord];
  const model::ServiceRecord& settings = t[model::kTrainRecord];
  draft.general = {
      {"numero vetture", {number(train.position_m)}},
      {"percentuale massa frenata", {number(train.start_m)}},
      {"sabbia", {number(settings.word_a)}},
  };
  Entry clock{"orologio", {number(settings.word_c), number(settings.word_d)}};
  clock.values.push_back(number(settings.word_e));
  draft.general.push_back(std::move(clock));

  const bool stopped = choices.stopped;
  draft.sections.push_back(
      profile(m, "[aderenze]", "aderenza", &model::Cell::adhesion, 1, stopped));
  draft.sections.push_back(
      profile(m, "[vel_limite]", "velocita", &model::Cell::speed_limit, 5, stopped));
  Section stations{"[stazioni]", {}};
  int complete_stations = station_count(m);
  // The entry that stops the compile: the station that failed after its
  // stored numbers (its length 0 and then no number), or one with no number.
  Entry stop{"stazione", {"x"}};
  if (stopped && complete_stations > 0 &&
      partial_station(t[static_cast<size_t>(complete_stations)])) {
    const model::ServiceRecord& r = t[static_cast<size_t>(complete_stations)];
    stop.values = {number(r.position_m),
                   number(r.kind),
                   "0",
                   number(r.flag_a),
                   number(r.byte_d),
                   number(r.byte_c),
                   number(r.word_a),
                   number(r.word_b),
                   number(r.byte_a),
                   number(r.word_c),
                   number(r.word_d),
                   number(r.word_e),
                   number(r.byte_b),
                   "x"};
    --complete_stations;
  }
  for (int n = 1; n <= complete_stations; ++n)
    stations.entries.push_back(station_entry(t[static_cast<size_t>(n)], n, notes));
  Section slowdowns{"[rallentamenti]", {}};
  Section signals{"[segnali]", {}};
  for (int32_t i = 0; i <= m.cell_last; ++i) {
    if (m.cell(i).kind == model::kind::kSlowdownStart)
      slowdowns.entries.push_back(slowdown_entry(m, i));
    if (m.cell(i).kind == model::kind::kSignal)
      signals.entries.push_back(signal_entry(m, i, notes));
  }
  Section codes{"[codici]", {}};
  for (int32_t i : choices.abbattimento_cells) {
    const model::Cell& c = m.cell(i);
    codes.entries.push_back(
        {"abbattimento",
         {number(int64_t{i} * 50), c.kind == model::kind::kMarker ? number(c.value_a) : "0"}});
  }
  if (!codes.entries.empty())
    notes.add("cells the marker pass does not place are abbattimento entries");
  if (choices.signals_first) {
    draft.sections.push_back(std::move(slowdowns));
    draft.sections.push_back(std::move(signals));
    draft.sections.push_back(std::move(stations));
    notes.add(
        "the signals stand before the stations: where their codes meet in a cell, the "
        "files hold the station's");
  } else {
    draft.sections.push_back(std::move(stations));
    draft.sections.push_back(std::move(slowdowns));
    draft.sections.push_back(std::move(signals));
  }
  if (stopped) {
    codes.entries.push_back(std::move(stop));
    notes.add(
        "the profiles' last cells are not filled: the train source stopped the compile "
        "with a field that is no number (status 25), and its last entry does so again");
  }
  draft.sections.push_back(std::move(codes));
  draft.sections.push_back({"[fine]", {}});
  return draft;
}

}  // namespace tools::decompile
