/*
 * Builds the names that messages give an entry's keyword, and sorts keyword fields by shape. A
 * field is split into words at blanks. Words with a letter that are not part of the row's keyword
 * count as the author's own, and enough of them make the field a note. Whole numbers left after
 * the keyword by a missing comma are stripped. written_keyword and meant_as_comment both build on
 * reads_like_a_note and keyword_words, so a change to either shifts every message and comment
 * decision.
 */
#include "compiler/entry_names.h"

#include <vector>

#include "compiler/field_reference.h"
#include "compiler/keyword.h"
#include "platform/utf8.h"

namespace compiler {
namespace {

// Splits only at spaces and tabs, so runs of blanks give no empty words, and an empty or all-blank
// field gives no words; the words are views into `text`.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Only ASCII letters count, so a word of digits or punctuation such as "1350" or ":" is never one
// of the author's own words.
bool has_letter(std::string_view word) {
  for (char c : word)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

// Whether a word of the field is part of the keyword: it holds one of the
// keyword's words or variants.
bool keyword_word(const KeywordReference& r, std::string_view word) {
  if (contains_ignoring_case(word, r.word)) return true;
  if (!r.also.empty() && contains_ignoring_case(word, r.also)) return true;
  for (std::string_view v : r.variants)
    if (contains_ignoring_case(word, v)) return true;
  return false;
}

// Needs at least two words, so a field that is a lone number is never taken for a number left
// after a keyword: "pendenza  1350" gives "1350", "1350" gives nothing.
std::optional<std::string> number_after_keyword_field(std::string_view field) {
  const std::vector<std::string_view> words = words_of(field);
  if (words.size() < 2 || !is_whole_number(words.back())) return std::nullopt;
  return std::string(words.back());
}

// A field longer than this, or with this many words of its own, is prose.
constexpr size_t kLongestKeywordField = 32;
constexpr int kMostWordsOfItsOwn = 2;

}  // namespace

std::string keyword_name(const KeywordReference& reference) {
  return reference.kind == EntryKind::kCurve ? std::string(reference.word)
                                             : keyword_text(reference);
}

// Counts the words with a letter that hold none of the keyword's words. For a gradient,
// "attenzione: la pendenza qui" has three ("attenzione:", "la", "qui"), more than two, so it is a
// note. "percentuale massa frenata" has one, and at 25 characters it stays a keyword field.
bool reads_like_a_note(const SourceEntry& entry) {
  const KeywordReference& r = reference_for(entry.kind);
  const std::string field = trimmed_field(entry.keyword);
  int own = 0;
  for (std::string_view word : words_of(field))
    if (has_letter(word) && !keyword_word(r, word)) ++own;
  return own > kMostWordsOfItsOwn || (field.size() > kLongestKeywordField && own > 0);
}

std::string_view keyword_words(std::string_view field) {
  const size_t first = field.find_first_not_of(" \t");
  // An all-blank field gives an empty view at its end, so the result still points into `field`.
  if (first == std::string_view::npos) return field.substr(field.size());
  field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
  // What follows the keyword's words when a comma is missing after them.
  while (number_after_keyword_field(field)) {
    // At least two words remain here, so a blank exists; the cut drops the last word, and the next
    // line drops the blanks before it.
    field = field.substr(0, field.find_last_of(" \t"));
    field = field.substr(0, field.find_last_not_of(" \t") + 1);
  }
  return field;
}

std::string written_keyword(const SourceEntry& entry) {
  std::string field(keyword_words(entry.keyword));
  // A plain keyword is quoted as written; a note, a field holding '-' or an empty field is named
  // by the row's keyword, with the field shown after it.
  if (!reads_like_a_note(entry) && !contains(field, "-") && !field.empty())
    return "'" + field + "'";
  std::string shown = field;
  // Fields over 40 bytes are shortened at the cut utf8_cut gives for 37, then marked with "...".
  if (shown.size() > 40) shown = shown.substr(0, platform::utf8_cut(shown, 37)) + "...";
  return "'" + keyword_name(reference_for(entry.kind)) + "' (found in the field '" + shown + "')";
}

std::optional<std::string> number_after_keyword(const SourceEntry& entry) {
  // The signal repetition's code stands in its keyword field on purpose.
  if (entry.kind == EntryKind::kSignalRepetition) return std::nullopt;
  return number_after_keyword_field(trimmed_field(entry.keyword));
}

std::string past_the_comment_limit(const SourceEntry& entry) {
  const KeywordReference& reference = reference_for(entry.kind);
  const SectionRules& rules = section_rules(reference.section);
  return "the field holds '-', but only " + std::to_string(rules.comment_fields) +
         " comment fields in a row are passed over " +
         (reference.section == Section::kGeneral ? "in the general part"
                                                 : "here (ten in the general part)") +
         ", so it is read as a keyword field, and it holds '" + std::string(reference.word) +
         "': shorten the comment, or break the run with an empty line";
}

// 11, 12 and 13, in any hundred, take "th": 21 gives "21st", 112 gives "112th", 0 gives "0th".
std::string ordinal(size_t n) {
  const char* suffix = "th";
  if (n % 100 < 11 || n % 100 > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

}  // namespace compiler

namespace compiler {

bool meant_as_comment(const SourceEntry& entry) {
  const std::string field = trimmed_field(entry.keyword);
  // The '#' test looks at the whole trimmed field, but the '-' test looks only at the keyword
  // words, after trailing numbers are stripped.
  return (!field.empty() && field[0] == '#') || contains(keyword_words(entry.keyword), "-") ||
         reads_like_a_note(entry);
}

}  // namespace compiler
