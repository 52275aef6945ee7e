/*
 * Groups the entries of one keyword by a template line in which text and place fields appear as
 * their field names and every other value appears as read, so entries that differ only in name or
 * position fall into one group. usage_groups does this for any record and gives each positioned
 * entry a place text measured from the nearest station. builtin_usage compiles the built-in
 * sources once and caches the groups for every keyword. builtin_field_values counts how often each
 * value of one field occurs, and builtin_usage_text formats the cached groups.
 */
#include "tools/reference/builtin_usage.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <span>
#include <string_view>

#include "builtin_texts/writers.h"
#include "compiler/compile.h"
#include "compiler/field_reference.h"
#include "model/file_names.h"

namespace tools::reference {
namespace {

using compiler::EntryKind;
using compiler::FieldReference;
using compiler::SourceEntry;

// Fields named NAME or text carry words rather than a number, so they are never counted as values
// and always appear by name in a template.
bool is_text(const FieldReference& f) { return f.name == "NAME" || f.name == "text"; }

// A field that says where on the line something stands, not how long it is:
// such values differ from entry to entry and tell nothing of the entry's
// kind, so the template names them instead.
bool is_place(const SourceEntry& e, const FieldReference& f) {
  // Only an entry that has a position can have places, so the same metre field counts as a value
  // for an entry that has no position.
  return e.position && f.unit == "m" && f.name != "n" && f.name != "length";
}

// Strips spaces and tabs from both ends, and gives an empty string for blank text: in "
// segnale\t", first is 2 and last is 8, so substr(2, 7) gives "segnale".
std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string template_line(const SourceEntry& e) {
  const compiler::KeywordReference& ref = compiler::reference_for(e.kind);
  std::string line = trimmed(e.keyword);
  // The loop stops at whichever is shorter, the entry's fields or the keyword's reference; a
  // number the entry lacks is written as 0.
  for (size_t i = 0; i < e.fields.size() && i < ref.fields.size(); ++i) {
    const FieldReference& f = ref.fields[i];
    line += ", ";
    if (is_text(f) || is_place(e, f))
      line += f.name;
    else
      line += std::to_string(i < e.numbers.size() ? e.numbers[i] : 0);
  }
  return line;
}

struct Station {
  int32_t metres;
  std::string name;
};

std::vector<Station> stations_of(const compiler::SourceRecord& record) {
  std::vector<Station> stations;
  for (const SourceEntry& e : record.entries())
    if (e.kind == EntryKind::kStation && e.position) stations.push_back({*e.position, e.name});
  return stations;
}

// "1500 m, 1500 m after FIUMICINO AEROPORTO": the place and the station
// nearest it; a span ("7200 to 7250 m") where the entry has a second place,
// and a board's text after it.
std::string place_text(const SourceEntry& e, const std::vector<Station>& stations) {
  // Callers pass only entries that have a position, so the dereference holds.
  const int32_t p = *e.position;
  std::string text = std::to_string(p);
  const compiler::KeywordReference& ref = compiler::reference_for(e.kind);
  bool first = true;
  // The first place field is the position, which is already written; each later one adds " to N",
  // so position 7200 and a second place of 7250 give "7200 to 7250 m".
  for (size_t i = 0; i < ref.fields.size() && i < e.numbers.size(); ++i) {
    if (!is_place(e, ref.fields[i])) continue;
    if (!first) text += " to " + std::to_string(e.numbers[i]);
    first = false;
  }
  text += " m";
  // A station is named by itself rather than by its distance to the nearest station.
  if (e.kind == EntryKind::kStation) return text + ", " + e.name;
  const Station* nearest = nullptr;
  for (const Station& s : stations)
    if (!nearest || std::abs(s.metres - p) < std::abs(nearest->metres - p)) nearest = &s;
  if (nearest) {
    // A negative d means the entry stands before the station: p = 1400 with the station at 1500
    // gives "100 m before".
    const int32_t d = p - nearest->metres;
    if (d == 0)
      text += ", at " + nearest->name;
    else
      text += ", " + std::to_string(std::abs(d)) + " m " + (d < 0 ? "before " : "after ") +
              nearest->name;
  }
  if (!e.name.empty()) text += ": " + e.name;
  return text;
}

compiler::CompileResult compile_builtin() {
  // Every line, the last one included, ends in CRLF before the text is compiled.
  const auto joined = [](std::span<const std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) text += std::string(line) + "\r\n";
    return text;
  };
  compiler::Sources sources;
  sources.scenario_name = builtin_texts::kScenarioName;
  sources.train_number = builtin_texts::kTrainNumber;
  sources.line_source_path =
      model::file_name(model::FileKind::kLineSource, sources.scenario_name, sources.train_number);
  sources.train_source_path =
      model::file_name(model::FileKind::kTrainSource, sources.scenario_name, sources.train_number);
  sources.line = compiler::text_source(joined(builtin_texts::line_source_lines()),
                                       model::FileKind::kLineSource);
  sources.train = compiler::text_source(joined(builtin_texts::train_source_lines()),
                                        model::FileKind::kTrainSource);
  return compiler::compile_sources(std::move(sources));
}

// The built-in record never changes, so it is compiled once.
const compiler::SourceRecord& builtin_record() {
  // The function-local static is built once, on first use, and the returned reference stays valid
  // for the rest of the program.
  static const compiler::CompileResult kBuiltin = compile_builtin();
  return kBuiltin.record;
}

}  // namespace

std::vector<UsageGroup> usage_groups(const compiler::SourceRecord& record, EntryKind kind) {
  const std::vector<Station> stations = stations_of(record);
  std::vector<UsageGroup> groups;
  for (const SourceEntry& e : record.entries()) {
    if (e.kind != kind) continue;
    const std::string line = template_line(e);
    // A linear search keeps the groups in the order of their first entry.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const UsageGroup& g) { return g.line == line; });
    // A new group starts at zero entries; the next line counts the current entry.
    if (group == groups.end()) group = groups.insert(groups.end(), UsageGroup{line, {}, 0});
    ++group->entries;
    // Entries without a position add no place, so places can be fewer than entries.
    if (e.position) group->places.push_back(place_text(e, stations));
  }
  return groups;
}

const std::vector<UsageGroup>& builtin_usage(EntryKind kind) {
  static const std::map<EntryKind, std::vector<UsageGroup>> kByKind = [] {
    std::map<EntryKind, std::vector<UsageGroup>> by_kind;
    for (const compiler::KeywordReference& r : compiler::keyword_references())
      by_kind[r.kind] = usage_groups(builtin_record(), r.kind);
    return by_kind;
  }();
  return kByKind.at(kind);
}

std::string builtin_field_values(EntryKind kind, int field) {
  const compiler::KeywordReference& ref = compiler::reference_for(kind);
  // The field number counts from 1; a number outside the keyword's fields gives an empty string.
  if (field < 1 || static_cast<size_t>(field) > ref.fields.size()) return {};
  const FieldReference& f = ref.fields[static_cast<size_t>(field) - 1];
  std::vector<std::pair<int64_t, int>> counts;  // value, entries; in order of first use
  for (const SourceEntry& e : builtin_record().entries()) {
    // A metre field that is a place is skipped only for entries that have a position, so entries
    // without one still count their value.
    if (e.kind != kind || is_text(f) || is_place(e, f)) continue;
    // An entry that has fewer numbers than the field number is skipped.
    if (static_cast<size_t>(field) > e.numbers.size()) continue;
    const int64_t v = e.numbers[static_cast<size_t>(field) - 1];
    auto c =
        std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == v; });
    if (c == counts.end())
      counts.emplace_back(v, 1);
    else
      ++c->second;
  }
  // stable_sort keeps values that tie in count in the order of their first use: values 2, 1, 2
  // give "2 (2 entries), 1 (1 entry)".
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  for (const auto& [value, n] : counts)
    text += (text.empty() ? "" : ", ") + std::to_string(value) + " (" + std::to_string(n) +
            (n == 1 ? " entry)" : " entries)");
  return text;
}

std::string builtin_usage_text(EntryKind kind, const std::string& indent) {
  const std::vector<UsageGroup>& groups = builtin_usage(kind);
  const std::string keyword = compiler::keyword_text(compiler::reference_for(kind));
  // A keyword that the built-in scenario never uses still gets a line saying so, rather than an
  // empty string.
  if (groups.empty()) return indent + "the built-in scenario has no " + keyword + " entry\n";
  std::string out =
      indent + "what the built-in scenario uses (its own choices, not rules of the format):\n";
  for (const UsageGroup& g : groups) {
    out += indent + "  " + g.line;
    // The count is shown only when the group has more than one entry.
    if (g.entries > 1) out += "  (" + std::to_string(g.entries) + " entries)";
    out += "\n";
    for (const std::string& place : g.places) out += indent + "    at " + place + "\n";
  }
  return out;
}

}  // namespace tools::reference
