/*
 * Writes the TextMate grammar as JSON text, built from the compiler's keyword references and a
 * fixed set of field rules. Every field pattern is anchored at a field start (the line start or
 * just after a comma) and runs to the next comma or the line end. Keyword rules use lookaheads, so
 * a field matches only when it holds each required word. The top-level patterns try "head" first,
 * which marks everything up to "[generale]" as a block. "fields" comes next; all its rules start
 * at the same field start, so their order in the list decides which one applies.
 */
#include "tools/cli/textmate_grammar.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "compiler/field_reference.h"

namespace tools::cli {
namespace {

using nlohmann::ordered_json;

// A field starts at the start of a line or after a comma and runs to the
// next comma or the line's end.
constexpr std::string_view kFieldStart = "(?:^|(?<=,))";
constexpr std::string_view kRestOfField = "[^,\\r\\n]*";

std::string escaped(std::string_view word) {
  std::string out;
  for (char c : word) {
    // Backslash-escapes every regex metacharacter so that a word matches literally; for example,
    // "a.b" becomes "a\.b".
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// A word as the keyword's case rule finds it.
std::string word_pattern(const compiler::KeywordReference& r, std::string_view word) {
  // (?i:...) makes only this word case-insensitive, leaving the rest of the pattern as it is.
  return r.exact_case ? escaped(word) : "(?i:" + escaped(word) + ")";
}

// A lookahead that the rest of the field holds `pattern`.
std::string field_holds(const std::string& pattern) {
  // For example, the pattern "abc" gives "(?=[^,\r\n]*abc)". This succeeds when "abc" appears
  // anywhere before the next comma or line end, and it consumes nothing.
  return "(?=" + std::string(kRestOfField) + pattern + ")";
}

// The whole of a keyword field: one that holds every word of the keyword's
// test, anywhere in it, as the compiler looks for them.
ordered_json keyword_rule(const compiler::KeywordReference& r) {
  // Every lookahead starts at the field start, so the required words may appear in any order. For
  // variants, any one of them is enough. The final kRestOfField then consumes the whole field.
  std::string match = std::string(kFieldStart) + field_holds(word_pattern(r, r.word));
  if (!r.also.empty()) match += field_holds(word_pattern(r, r.also));
  if (!r.variants.empty()) {
    std::string any;
    for (std::string_view v : r.variants) any += (any.empty() ? "" : "|") + word_pattern(r, v);
    match += field_holds("(?:" + any + ")");
  }
  match += std::string(kRestOfField);
  // Named by the word the compiler looks for.
  return {{"comment", compiler::keyword_text(r) + ": " + std::string(r.summary)},
          {"name", "keyword.other." + std::string(r.word) + ".scenario"},
          {"match", match}};
}

}  // namespace

std::string textmate_grammar() {
  // Adds one rule for each keyword reference, in the table's order.
  ordered_json keywords = ordered_json::array();
  for (const compiler::KeywordReference& r : compiler::keyword_references())
    keywords.push_back(keyword_rule(r));

  const std::string field_start(kFieldStart);
  const std::string rest(kRestOfField);
  // The order matters. A header is tested before a comment, so a bracketed field with '-' not at
  // its start is a header. Numbers are tested before comments too, so "-5" is a number rather than
  // a comment. The blank-separated rule's begin consumes nothing, and its inner pattern colours
  // each number up to the field's end.
  ordered_json fields = ordered_json::array({
      {{"comment", "a section header: it holds '[' and ']' and does not begin with '-'"},
       {"name", "entity.name.section.scenario"},
       {"match", field_start + "(?![ \\t]*-)(?=" + rest + "\\[)(?=" + rest + "\\])" + rest}},
      {{"comment", "a whole number"},
       {"name", "constant.numeric.integer.scenario"},
       {"match", field_start + "[ \\t]*-?[0-9]+[ \\t]*(?=,|$)"}},
      {{"comment", "whole numbers apart by blanks, which some keywords read as fields"},
       {"begin", field_start + "(?=[ \\t]*-?[0-9]+(?:[ \\t]+-?[0-9]+)+[ \\t]*(?:,|$))"},
       {"end", "(?=,|$)"},
       {"patterns", ordered_json::array(
                        {{{"name", "constant.numeric.integer.scenario"}, {"match", "-?[0-9]+"}}})}},
      {{"comment", "a number with a decimal point: numbers are whole"},
       {"name", "invalid.illegal.number.scenario"},
       {"match", field_start + "[ \\t]*-?[0-9]+\\.[0-9]+[ \\t]*(?=,|$)"}},
      {{"comment", "a comment: a field holding '-'"},
       {"name", "comment.line.field.scenario"},
       {"match", field_start + "(?=" + rest + "-)" + rest}},
      {{"include", "#keywords"}},
      {{"comment", "'#' makes no comment: such a field is read like any other"},
       {"name", "invalid.deprecated.hash.scenario"},
       {"match", field_start + "[ \\t]*#" + rest}},
  });

  // fileTypes lists the file-name endings of the line and train sources.
  ordered_json grammar = {
      {"$comment",
       "Written by 'scenarioc grammar --textmate' from the compiler's grammar table; do not "
       "edit, write it again."},
      {"name", "Scenario source"},
      {"scopeName", "source.scenario"},
      {"fileTypes", {"_linea.txt", "-.txt"}},
      {"patterns", ordered_json::array({{{"include", "#head"}}, {{"include", "#fields"}}})},
      {"repository",
       {{"head",
         {{"comment", "everything before the field that holds '[generale]' is passed over"},
          {"name", "comment.block.head.scenario"},
          {"begin", "\\A"},
          {"end", "(?i:\\[generale\\])"},
          {"endCaptures", {{"0", {{"name", "entity.name.section.scenario"}}}}}}},
        {"fields", {{"patterns", fields}}},
        {"keywords", {{"patterns", keywords}}}}},
  };
  // dump(2) indents the output by two spaces per level.
  return grammar.dump(2) + "\n";
}

}  // namespace tools::cli
