// The service file's records, described once: a station with its extents and
// time, a name board's text, a kilometric progressive, the train's and the
// scenario's settings, each by name. `decode` lists the table so, in text and
// JSON, and the hovers of the plot and the language server show a record in
// the same words.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "model/scenario.h"

namespace tools::present {

using ServiceTable = std::array<model::ServiceRecord, model::kServiceRecords>;

// What a record from 1 to 80 holds: nothing, a name board text (records from
// 80 downward carry nothing but text), or a station.
enum class RecordUse { kEmpty, kBoardText, kStation };
RecordUse record_use(const model::ServiceRecord& r);

// "10:07:00" for 36420 seconds.
std::string clock_text(int32_t seconds);

// The whole table: {"stations", "name_boards", "kilometric_progressives",
// "train", "scenario", "train_settings"}; keys keep this order.
nlohmann::ordered_json describe_service(const ServiceTable& t);

// Record `index` as one line of text: "station 1 FIUMICINO AEROPORTO: kind 1,
// position ...", "name board text 80: ...", "kilometric progressive 81: ...",
// "braked mass ...", "scenario ...", "train ...", or "service record 0:
// empty".
std::string record_text(const ServiceTable& t, int index);

}  // namespace tools::present
