/*
 * Turns the service table into JSON and into one line of text per record. Helpers in the anonymous
 * namespace give one record its named fields by its fixed index (a station, a progressive, the
 * train, the scenario, the train settings). describe_service gathers them into one document, and
 * record_text builds its lines from the same helpers, so both say the same. record_use sorts the
 * records from 1 to 80 into empty, board text or station by comparing them with a default record
 * and with one that holds only the text.
 */
#include "tools/present/record.h"

#include <cstdio>
#include <cstdlib>

namespace tools::present {
namespace {

using json = nlohmann::ordered_json;

json station(const model::ServiceRecord& r) {
  return {{"name", r.text},
          {"kind", r.kind},
          {"position_m", r.position_m},
          {"start_m", r.start_m},
          {"end_m", r.end_m},
          {"flag_a", r.flag_a},
          {"word_a", r.word_a},
          {"word_b", r.word_b},
          {"word_c", r.word_c},
          {"word_d", r.word_d},
          {"word_e", r.word_e},
          {"byte_a", r.byte_a},
          {"byte_b", r.byte_b},
          {"byte_c", r.byte_c},
          {"byte_d", r.byte_d},
          {"time", clock_text(r.time_s)},
          {"time_s", r.time_s}};
}

// Progressives reuse the generic fields: start_m and end_m as start and end, and position_m as the
// flag.
json progressive(const ServiceTable& t, int i) {
  const auto& r = t[static_cast<size_t>(i)];
  return {{"record", i}, {"start", r.start_m}, {"end", r.end_m}, {"flag", r.position_m}};
}

// Reads record kTrainSettingsRecord, taking its start, end and position fields as braked mass,
// line length and coaches.
json train(const ServiceTable& t) {
  const auto& r = t[model::kTrainSettingsRecord];
  return {
      {"braked_mass_percent", r.start_m}, {"line_length_m", r.end_m}, {"coaches", r.position_m}};
}

json scenario(const ServiceTable& t) {
  const auto& r = t[model::kScenarioRecord];
  return {{"name", r.text},
          {"background_one", r.start_m},
          {"background_two", r.position_m},
          {"background_three", r.end_m},
          {"fixed_value", r.word_a},
          {"weighted_competition_code", r.time_s}};
}

// word_c, word_d and word_e are hours, minutes and seconds: 10, 7, 0 gives (600 + 7) * 60 = 36420,
// shown as "10:07:00".
json train_settings(const ServiceTable& t) {
  const auto& r = t[model::kTrainRecord];
  return {{"train_number", r.text},
          {"signal_repetition_first", r.start_m},
          {"signal_repetition_second", r.end_m},
          {"signal_repetition_code", r.position_m},
          {"sand", r.word_a},
          {"clock", clock_text((r.word_c * 60 + r.word_d) * 60 + r.word_e)}};
}

// Strings are returned without the quotes that dump would add; other values are printed as dump
// writes them.
std::string text(const json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

RecordUse record_use(const model::ServiceRecord& r) {
  // A record equal to the default in every field is empty; this test comes first, so an empty text
  // alone never counts as board text.
  if (r == model::ServiceRecord{}) return RecordUse::kEmpty;
  model::ServiceRecord text_only;
  text_only.text = r.text;
  // A record that differs from the default only in its text is board text; any other set field
  // makes it a station.
  return r == text_only ? RecordUse::kBoardText : RecordUse::kStation;
}

std::string clock_text(int32_t seconds) {
  char buffer[32];
  long s = seconds;
  // The sign is printed apart and the magnitude is split, so -3661 gives "-01:01:01"; %02ld only
  // sets a minimum width, so hours above 99 get more digits.
  std::snprintf(buffer, sizeof buffer, "%s%02ld:%02ld:%02ld", s < 0 ? "-" : "", std::labs(s) / 3600,
                std::labs(s) / 60 % 60, std::labs(s) % 60);
  return buffer;
}

json describe_service(const ServiceTable& t) {
  json stations = json::array();
  json boards = json::array();
  // Record 0 is skipped, and records up to kFirstSignTextRecord inclusive are sorted by record_use
  // into stations or board texts.
  for (int i = 1; i <= model::kFirstSignTextRecord; ++i) {
    const model::ServiceRecord& r = t[static_cast<size_t>(i)];
    const RecordUse use = record_use(r);
    if (use == RecordUse::kEmpty) continue;
    if (use == RecordUse::kBoardText) {
      boards.push_back({{"record", i}, {"text", r.text}});
    } else {
      json s = station(r);
      s["record"] = i;
      stations.push_back(s);
    }
  }
  json progressives = json::array();
  // The three progressives sit at kProgressiveTre and the two records after it.
  for (int i = model::kProgressiveTre; i <= model::kProgressiveTre + 2; ++i)
    progressives.push_back(progressive(t, i));
  return {
      {"stations", stations}, {"name_boards", boards},   {"kilometric_progressives", progressives},
      {"train", train(t)},    {"scenario", scenario(t)}, {"train_settings", train_settings(t)},
  };
}

std::string record_text(const ServiceTable& t, int index) {
  const std::string number = std::to_string(index);
  // The records with fixed indices are checked first, so they are never sorted by record_use.
  if (index >= model::kProgressiveTre && index <= model::kProgressiveTre + 2) {
    const json p = progressive(t, index);
    return "kilometric progressive " + number + ": start " + text(p["start"]) + ", end " +
           text(p["end"]) + ", flag " + text(p["flag"]);
  }
  if (index == model::kTrainSettingsRecord) {
    const json tr = train(t);
    return "braked mass " + text(tr["braked_mass_percent"]) + " %, line length " +
           text(tr["line_length_m"]) + " m, coaches " + text(tr["coaches"]);
  }
  if (index == model::kScenarioRecord) {
    const json sc = scenario(t);
    return "scenario " + text(sc["name"]) + ": backgrounds " + text(sc["background_one"]) + " " +
           text(sc["background_two"]) + " " + text(sc["background_three"]) + ", fixed value " +
           text(sc["fixed_value"]) + ", weighted competition code " +
           text(sc["weighted_competition_code"]);
  }
  if (index == model::kTrainRecord) {
    const json ts = train_settings(t);
    return "train " + text(ts["train_number"]) + ": signal repetition " +
           text(ts["signal_repetition_first"]) + " " + text(ts["signal_repetition_second"]) +
           " code " + text(ts["signal_repetition_code"]) + ", sand " + text(ts["sand"]) +
           ", clock " + text(ts["clock"]);
  }
  // at() throws std::out_of_range for an index outside the table, unlike the unchecked indexing
  // used elsewhere.
  const model::ServiceRecord& r = t.at(static_cast<size_t>(index));
  switch (record_use(r)) {
    case RecordUse::kEmpty:
      return "service record " + number + ": empty";
    case RecordUse::kBoardText:
      return "name board text " + number + ": " + r.text;
    case RecordUse::kStation:
      // A station leaves the switch and is written in full below.
      break;
  }
  const json s = station(r);
  return "station " + number + " " + text(s["name"]) + ": kind " + text(s["kind"]) + ", position " +
         text(s["position_m"]) + " m, platform " + text(s["start_m"]) + " to " + text(s["end_m"]) +
         " m, time " + text(s["time"]) + ", flag_a " + text(s["flag_a"]) + ", word_a..e " +
         text(s["word_a"]) + " " + text(s["word_b"]) + " " + text(s["word_c"]) + " " +
         text(s["word_d"]) + " " + text(s["word_e"]) + ", byte_a..d " + text(s["byte_a"]) + " " +
         text(s["byte_b"]) + " " + text(s["byte_c"]) + " " + text(s["byte_d"]);
}

}  // namespace tools::present
