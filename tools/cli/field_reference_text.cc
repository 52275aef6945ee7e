/*
 * Turns the compiler's keyword table, its known section headers and its position limits into text
 * for the terminal and into Markdown. The helpers in the anonymous namespace phrase where a
 * keyword is read, how a field is matched to it and the other names it is found by. explain_text
 * and reference_markdown both use these helpers, so the two renderings describe a keyword in the
 * same words. Every function returns a whole string and writes nothing itself, and explain_text
 * ends with the built-in scenario's entries from reference::builtin_usage_text.
 */
#include "tools/cli/field_reference_text.h"

#include <algorithm>

#include "tools/reference/builtin_usage.h"

namespace tools::cli {
namespace {

// Where the keyword is read: its source and, in the line source, its part.
std::string place_title(const compiler::KeywordReference& r) {
  // kTrain breaks out to the final return, so any section other than the two named ones reads as
  // "train source".
  switch (r.section) {
    case compiler::Section::kGeneral:
      return "line source, general part";
    case compiler::Section::kFeatures:
      return "line source, feature part";
    case compiler::Section::kTrain:
      break;
  }
  return "train source";
}

std::string matching(const compiler::KeywordReference& r) {
  // With word "a", also "b" and variants {"c","d"}, this gives: a field holding "a" and "b" and
  // one of "c", "d", each read as an entry of its own, in that order.
  std::string text = "a field holding \"" + std::string(r.word) + "\"";
  if (!r.also.empty()) text += " and \"" + std::string(r.also) + "\"";
  if (!r.variants.empty()) {
    text += " and one of";
    for (size_t i = 0; i < r.variants.size(); ++i)
      text += (i ? ", \"" : " \"") + std::string(r.variants[i]) + "\"";
    text += ", each read as an entry of its own, in that order";
  }
  text += r.exact_case ? " (letter case as written)" : " (any letter case)";
  if (r.needs_plan) text += ", read only while the track plan is built";
  return text;
}

// "tunnel, galleria, ...": the other words the keyword is found by.
std::string other_names(const compiler::KeywordReference& r) {
  // Returns "" when there are no other names; both callers test also_known_as before using it.
  std::string text;
  for (std::string_view name : r.also_known_as)
    text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

std::string sources_of(const compiler::KnownSectionHeader& h) {
  // A header with neither flag set falls through to "train source".
  if (h.line_source && h.train_source) return "both sources";
  return h.line_source ? "line source" : "train source";
}

// Shared by the terminal list and the Markdown section, so both state the same rule.
constexpr std::string_view kHeadersOnlyGroup =
    "Section headers only group entries for a reader: entries may stand in any order after "
    "[generale], any field holding \"[\" and \"]\" ends the general part of the line source, "
    "and a header that holds a keyword (such as [stazione]) is read as that entry.";

}  // namespace

std::string section_headers_text() {
  // The order is the rule, then one line of header names per source, then each header with its
  // source and what stands under it.
  std::string out = std::string(kHeadersOnlyGroup) + "\n\n";
  out +=
      "  line source: " + compiler::known_section_header_list(model::FileKind::kLineSource) + "\n";
  out += "  train source: " + compiler::known_section_header_list(model::FileKind::kTrainSource) +
         "\n\n";
  for (const compiler::KnownSectionHeader& h : compiler::known_section_headers())
    out += "  " + std::string(h.text) + " (" + sources_of(h) + "): " + std::string(h.groups) + "\n";
  return out;
}

std::string limits_text() {
  std::string out = "Limits on positions, in metres:\n";
  for (const compiler::PositionLimit& l : compiler::position_limits()) {
    // metres is printed with std::to_string, in whatever integer or floating form PositionLimit
    // gives it.
    out += "  " + std::to_string(l.metres) + ": " + std::string(l.what);
    // In the text form an empty status is left out entirely; the Markdown table keeps an empty
    // cell for it.
    if (!l.status.empty()) out += " (status " + std::string(l.status) + ")";
    out += "\n";
  }
  return out;
}

std::string explain_text(const compiler::KeywordReference& r) {
  std::string out =
      compiler::keyword_text(r) + " (" + place_title(r) + "): " + std::string(r.summary) + "\n";
  out += "  recognised in " + matching(r) + "\n";
  if (!r.also_known_as.empty()) out += "  also found as: " + other_names(r) + "\n";
  out += "\n";
  out += "  fields:\n";
  for (const compiler::FieldReference& f : r.fields) {
    out += "    " + std::string(f.name);
    if (!f.unit.empty()) out += " [" + std::string(f.unit) + "]";
    if (!f.range.empty()) out += " (" + std::string(f.range) + ")";
    out += ": " + std::string(f.use) + "\n";
  }
  // Printed only for keywords whose numbers may be separated by blanks instead of field
  // separators.
  if (r.fields_may_share_a_line) out += "  the numbers may stand apart by blanks alone\n";
  out += "\n  example:\n    " + std::string(r.example) + "\n\n";
  // The built-in usage is indented two spaces to line up with the field list above it.
  out += reference::builtin_usage_text(r.kind, "  ");
  return out;
}

std::string reference_markdown() {
  std::string out;
  for (const compiler::KeywordReference& r : compiler::keyword_references()) {
    out += "### `" + compiler::keyword_text(r) + "` (" + place_title(r) + ")\n\n";
    out += std::string(r.summary) + "; recognised in " + matching(r) + ".\n\n";
    if (!r.also_known_as.empty())
      out += "`scenarioc explain` also finds it as: " + other_names(r) + ".\n\n";
    // Fields with no unit or range still get their cells, empty, so every row has four columns.
    out += "| field | unit | range | what the compiler does with it |\n|---|---|---|---|\n";
    for (const compiler::FieldReference& f : r.fields)
      out += "| " + std::string(f.name) + " | " + std::string(f.unit) + " | " +
             std::string(f.range) + " | " + std::string(f.use) + " |\n";
    out += "\nExample: `" + std::string(r.example) + "`\n\n";
  }
  // kHeadersOnlyGroup ends in a full stop, so the pointer to `scenarioc explain headers` follows
  // as its own sentence.
  out += "### Section headers\n\n" + std::string(kHeadersOnlyGroup) +
         " `scenarioc explain headers` lists them.\n\n";
  out += "| header | source | what stands under it |\n|---|---|---|\n";
  for (const compiler::KnownSectionHeader& h : compiler::known_section_headers())
    out += "| `" + std::string(h.text) + "` | " + sources_of(h) + " | " + std::string(h.groups) +
           " |\n";
  out += "\n### Limits on positions\n\n";
  out +=
      "Every limit the compiler sets on a position, as the field ranges above, its refusals "
      "and its warnings state it; `scenarioc explain limits` lists them.\n\n";
  out += "| limit | metres | status beyond it |\n|---|---|---|\n";
  for (const compiler::PositionLimit& l : compiler::position_limits())
    out += "| " + std::string(l.what) + " | " + std::to_string(l.metres) + " | " +
           std::string(l.status) + " |\n";
  out += "\n";
  return out;
}

}  // namespace tools::cli
