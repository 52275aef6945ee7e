/*
 * Builds hover text and completion items from the compiler's keyword reference. hover finds the
 * field under the cursor through field_at, then composes markdown: the keyword's summary, the
 * compiled entry's description with its cell, either the hovered field's details or the keyword's
 * fields and example, and the cells and service records the entry owns in the compiled model.
 * completion gives one item per keyword reference of the requested file kind, with numbered field
 * placeholders when the client accepts snippets.
 */
#include "tools/lsp/hover.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/field_reference.h"
#include "model/kind_names.h"
#include "tools/present/cell.h"
#include "tools/present/place.h"
#include "tools/present/record.h"
#include "tools/reference/builtin_usage.h"

namespace tools::lsp {
namespace {

using compiler::SourceEntry;
using model::FileKind;
using nlohmann::json;

// What the entry put into the tables, as the binary files will hold it: its
// cells with their values, and its service records.
std::string claims(const compiler::CompileResult& result, int entry) {
  // Every cell from 0 to cell_last and every service record is checked against the owners the
  // record keeps; the result is empty when the entry owns none, and hover then adds nothing.
  const model::Scenario& m = result.model;
  std::string out;
  if (m.has_cell_track()) {
    for (int32_t c = 0; c <= m.cell_last; ++c)
      if (result.record.cell_owner(c) == entry)
        out += "- " + present::cell_span_text(c) + ", " +
               present::cell_text(present::describe_cell(m.cell(c), static_cast<size_t>(c))) + "\n";
  }
  for (int r = 0; r < model::kServiceRecords; ++r)
    if (result.record.record_owner(r) == entry)
      out += "- " + present::record_text(m.service_table, r) + "\n";
  if (!out.empty()) out = "Stored (as the binary files hold it):\n" + out;
  return out;
}

// Example: a field p with unit m and range 0..9 gives "`p` (m, 0..9): " followed by its use; with
// no unit or range, the parentheses are left out.
std::string field_text(const compiler::FieldReference& f) {
  std::string out = "`" + std::string(f.name) + "`";
  std::string about;
  if (!f.unit.empty()) about += f.unit;
  if (!f.range.empty()) about += (about.empty() ? "" : ", ") + std::string(f.range);
  if (!about.empty()) out += " (" + about + ")";
  return out + ": " + std::string(f.use);
}

// A snippet's literal text: `$`, `}` and `\` are escaped.
std::string snippet_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    // In the protocol's snippet syntax these start placeholders and variables, end them or escape,
    // so a backslash keeps them literal.
    if (c == '$' || c == '}' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The cell an entry's metres put it in; for a station, its marker cell.
std::optional<int64_t> entry_place_cell(const compiler::CompileResult& result, int entry) {
  // Other kinds take their cell from compiler::entry_cell. A station takes the first cell in order
  // that it owns and that is a station marker, and gets nothing when the model has no cell track
  // or no such cell.
  const SourceEntry& e = result.record.entry(entry);
  if (e.kind != compiler::EntryKind::kStation) return compiler::entry_cell(e);
  const model::Scenario& m = result.model;
  if (m.has_cell_track())
    for (int32_t c = 0; c <= m.cell_last; ++c)
      if (result.record.cell_owner(c) == entry && m.cell(c).kind == model::kind::kStationMarker)
        return c;
  return std::nullopt;
}

// The built-in scenario's entries of a keyword, as templates with where
// they stand, said to be that scenario's choices.
std::string builtin_usage_markdown(compiler::EntryKind kind) {
  const std::vector<tools::reference::UsageGroup>& groups = tools::reference::builtin_usage(kind);
  // An empty string when the built-in scenario has no usage for the kind, so the hover adds no
  // heading.
  if (groups.empty()) return {};
  std::string out = "What the built-in scenario uses (its own choices, not rules of the format):\n";
  for (const tools::reference::UsageGroup& g : groups) {
    out += "- `" + g.line + "`";
    if (!g.places.empty()) {
      out += " at ";
      for (size_t i = 0; i < g.places.size(); ++i) out += (i ? "; " : "") + g.places[i];
    }
    out += "\n";
  }
  return out + "\n";
}

}  // namespace

json hover(const Locator& locator, FileKind file, Position position) {
  const compiler::CompileResult& result = locator.compile().result;
  const size_t offset = locator.offset(file, position);
  const std::optional<FieldAt> at = field_at(result.record, file, offset);
  // null is the protocol's answer for no hover.
  if (!at) return nullptr;
  const SourceEntry& e = result.record.entry(at->entry);
  const compiler::KeywordReference& ref = compiler::reference_for(e.kind);

  std::string text =
      "**" + compiler::keyword_text(ref) + "**: " + std::string(ref.summary) + "\n\n";
  text += compiler::describe(e);
  if (const std::optional<int64_t> cell = entry_place_cell(result, at->entry))
    text += " (cell " + std::to_string(*cell) + ")";
  text += "\n\n";
  if (at->field > 0) {
    const auto n = static_cast<size_t>(at->field);
    // Field details appear only when the reference lists that many fields; an entry can have more
    // fields than its reference.
    if (n <= ref.fields.size()) text += field_text(ref.fields[n - 1]) + "\n\n";
    text += "Field " + std::to_string(n) + " of " + std::to_string(e.fields.size());
    // The read number is shown when the entry has one for the field, except for the last field of
    // an entry that has a name.
    if (n <= e.numbers.size() && !(n == e.fields.size() && !e.name.empty()))
      text += ", read as " + std::to_string(e.numbers[n - 1]);
    text += ".\n\n";
    const std::string used = tools::reference::builtin_field_values(e.kind, static_cast<int>(n));
    if (!used.empty())
      text += "The built-in scenario gives it (its choice, not a rule of the format): " + used +
              ".\n\n";
  } else {
    text += "Fields: ";
    for (size_t i = 0; i < ref.fields.size(); ++i)
      text += (i ? ", " : "") + std::string(ref.fields[i].name);
    text += "\n\nExample: `" + std::string(ref.example) + "`\n\n";
    text += builtin_usage_markdown(e.kind);
  }
  text += claims(result, at->entry);
  // The range covers just the keyword or the field hovered.
  const compiler::Location& where =
      at->field == 0 ? e.keyword_at : e.fields[static_cast<size_t>(at->field) - 1];
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", locator.range(where)}};
}

json completion(FileKind file, bool snippets) {
  // The protocol's item kind and text formats.
  constexpr int kKeyword = 14, kPlainText = 1, kSnippet = 2;
  json items = json::array();
  int order = 0;
  for (const compiler::KeywordReference& ref : compiler::keyword_references()) {
    if (ref.file != file) continue;
    const std::string keyword = compiler::keyword_text(ref);
    std::string documentation = std::string(ref.summary) + "\n\n";
    for (const compiler::FieldReference& f : ref.fields)
      documentation += "- " + field_text(f) + "\n";
    documentation += "\nExample: `" + std::string(ref.example) + "`";
    std::string filter = keyword;
    for (std::string_view name : ref.also_known_as) filter += " " + std::string(name);
    json item = {{"label", keyword},
                 {"kind", kKeyword},
                 {"detail", std::string(ref.summary)},
                 {"documentation", {{"kind", "markdown"}, {"value", documentation}}},
                 {"sortText", (order < 10 ? "0" : "") + std::to_string(order)},
                 // Typing another word for it (galleria, signal) finds it too.
                 {"filterText", filter}};
    ++order;
    if (snippets) {
      std::string insert = snippet_text(keyword);
      int n = 1;
      for (const compiler::FieldReference& f : ref.fields) {
        // The first field always follows a ", "; later ones follow a space when the fields may
        // share a line, else ", ". Example: keyword K with fields a and b that share a line gives
        // "K, ${1:a} ${2:b}".
        insert += (ref.fields_may_share_a_line && n > 1 ? " " : ", ") + std::string("${") +
                  std::to_string(n) + ":" + snippet_text(f.name) + "}";
        ++n;
      }
      item["insertText"] = insert;
      item["insertTextFormat"] = kSnippet;
    } else {
      // Without snippets only the keyword and its comma are inserted.
      item["insertText"] = keyword + ", ";
      item["insertTextFormat"] = kPlainText;
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace tools::lsp
