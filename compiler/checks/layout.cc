/*
 * Writes the wording of layout warnings, with a fix where a mechanical edit exists, for the fields
 * and entries that the layout pass picks out. Each function tries its cases in a fixed order and
 * returns at the first that applies, so one field or entry gets at most one message of that kind.
 * Keyword and field names come from the keyword reference for the entry's kind.
 */
#include "compiler/checks/layout.h"

#include <cctype>

#include "compiler/entry_names.h"
#include "compiler/field_reference.h"
#include "compiler/field_text.h"
#include "compiler/fixes.h"
#include "compiler/keyword.h"
#include "compiler/warnings.h"

namespace compiler {
namespace {

std::string keyword_name(const SourceEntry& entry) {
  return keyword_name(reference_for(entry.kind));
}

// `n` counts from 1. Outside the reference's fields it falls back to a number: `n` = 3 for a
// keyword with two fields gives "field 3".
std::string field_name(const SourceEntry& entry, int n) {
  const KeywordReference& r = reference_for(entry.kind);
  if (n >= 1 && static_cast<size_t>(n) <= r.fields.size())
    return std::string(r.fields[static_cast<size_t>(n) - 1].name);
  return "field " + std::to_string(n);
}

}  // namespace

std::optional<Diagnostic> unmatched_field(std::string_view field, const Location& at) {
  const std::string t = trimmed_field(field);
  if (t.empty() || is_whole_number(t)) return std::nullopt;
  // The suggested comment keeps what followed the '#': "#note" is shown as "- note -".
  if (t[0] == '#')
    return with_fix(warning(at,
                            "'#' does not make a comment: this field is read like any other, and "
                            "a keyword in it would be read as an entry; a comment is a field "
                            "holding '-', such as '- " +
                                t.substr(1) + " -'"),
                    hash_made_dash(field, at));
  // Known headers get no warning. For an unknown one, any file kind other than the line source is
  // named the train source, and the list shown is that kind's headers.
  if (t.front() == '[' && t.back() == ']') {
    if (is_known_section_header(t)) return std::nullopt;
    const std::string source =
        at.file == model::FileKind::kLineSource ? "the line source" : "the train source";
    return warning(at, "'" + t +
                           "' is not a section header the formats know; headers only "
                           "group entries, and one like '[stazione]' is read as a keyword; " +
                           source + " knows " + known_section_header_list(at.file));
  }
  // A tab followed by a digit or '-' is taken as a keyword, a tab, then its values: "x\t80" gets a
  // fix inserting a comma after the keyword.
  const size_t tab = t.find('\t');
  if (tab != std::string::npos && tab + 1 < t.size() &&
      (std::isdigit(static_cast<unsigned char>(t[tab + 1])) || t[tab + 1] == '-'))
    return with_fix(warning(at,
                            "a tab separates the keyword from its values; put a comma after the "
                            "keyword"),
                    comma_after_keyword(field, at));
  std::string message =
      "'" + t + "' matches no keyword: it and the values after it are passed over";
  // Only the first suggestion is used. If it equals the field but for letter case, the message
  // says case matters; either way the fix writes that suggestion over the field.
  const std::vector<std::string> like = similar_keywords(t);
  if (!like.empty() && lower_ascii(like.front()) == lower_ascii(t))
    message += "; letter case matters for this keyword: write '" + like.front() + "'";
  else if (!like.empty())
    message += "; did you mean '" + like.front() + "'?";
  if (like.empty()) return warning(at, message);
  return with_fix(warning(at, message), field_replaced(field, at, like.front()));
}

std::vector<Diagnostic> entry_layout(std::string_view text, const SourceEntry& entry,
                                     bool cut_short) {
  std::vector<Diagnostic> found;
  // A fault that read a field past the entry's line says all this itself.
  if (cut_short) return found;
  const std::string& k = entry.keyword;
  const std::string t = trimmed_field(k);
  // Cases run in this order: '#', bracketed text, tab, '-', then fields from a later line. Each
  // returns at once, so an entry gets one of them at most. The tab test here looks at the
  // untrimmed keyword field.
  if (!t.empty() && t[0] == '#') {
    found.push_back(
        with_fix(warning(entry.keyword_at, "'#' does not make a comment: this field holds '" +
                                               keyword_name(entry) +
                                               "' and is read as that entry; a comment is "
                                               "a field holding '-'"),
                 hash_made_dash(k, entry.keyword_at)));
    return found;
  }
  if (!t.empty() && t.front() == '[' && t.back() == ']') {
    found.push_back(warning(entry.keyword_at, "'" + t +
                                                  "' looks like a section header but holds '" +
                                                  keyword_name(entry) +
                                                  "' and is read as that entry; name the "
                                                  "section otherwise, e.g. '[stazioni]'"));
    return found;
  }
  const size_t tab = k.find('\t');
  if (tab != std::string::npos && tab + 1 < k.size() &&
      (std::isdigit(static_cast<unsigned char>(k[tab + 1])) || k[tab + 1] == '-')) {
    found.push_back(
        with_fix(warning(entry.keyword_at,
                         "a tab separates '" + keyword_name(entry) +
                             "' from its values, so the values in this field are not read; "
                             "put a comma after the keyword"),
                 comma_after_keyword(k, entry.keyword_at)));
    return found;
  }
  if (contains(k, "-")) {
    found.push_back(warning(entry.keyword_at, past_the_comment_limit(entry)));
    return found;
  }
  for (size_t i = 0; i < entry.fields.size(); ++i) {
    if (entry.fields[i].line == entry.keyword_at.line) continue;
    found.push_back(warning(
        entry.keyword_at,
        written_keyword(entry) + " has " + std::to_string(reference_for(entry.kind).fields.size()) +
            " fields but its line ends after " + std::to_string(i) + "; '" +
            field_name(entry, static_cast<int>(i) + 1) + "' and the rest were read from line " +
            std::to_string(entry.fields[i].line)));
    break;
  }
  (void)text;
  return found;
}

Diagnostic extra_field(std::string_view text, const SourceEntry& entry, const Location& at) {
  // `entry.fields` must not be empty; the layout pass checks this before calling.
  const Location& last = entry.fields.back();
  const size_t end = last.offset + last.length;
  // A decimal comma means the last field is a whole number, a ',' follows it directly, and the
  // extra field starts right after that comma.
  const bool decimal_comma = end < text.size() && text[end] == ',' && at.offset == end + 1 &&
                             is_whole_number(text.substr(last.offset, last.length));
  if (decimal_comma) {
    const std::string whole(text.substr(last.offset, last.length));
    // What the compiler reads stays: the comma and the digits after it go.
    return with_fix(
        warning(last,
                "'" + std::string(text.substr(last.offset, at.offset + at.length - last.offset)) +
                    "' is read as " + whole +
                    " and a field of its own: numbers are whole, with no decimal comma"),
        Fix{"write " + whole + ": numbers are whole",
            part_of(last, last.length, at.offset + at.length - end), ""});
  }
  const std::string field = trimmed_field(text.substr(at.offset, at.length));
  // A trailing field beginning with '-' is named as a comment, since it is passed over anyway.
  if (!field.empty() && field[0] == '-')
    return warning(at, "a field beyond the " + std::to_string(entry.fields.size()) + " of " +
                           written_keyword(entry) + ": '" + field +
                           "' holds '-', so it is passed over as a comment");
  return warning(at, "a field beyond the " + std::to_string(entry.fields.size()) + " of " +
                         written_keyword(entry) + ": it is passed over");
}

std::optional<Diagnostic> curve_side(const SourceEntry& entry) {
  const std::string_view word = reference_for(EntryKind::kCurve).word;
  // Drops everything up to the end of the curve word, then keeps only the letters a–z. "curvasx 3"
  // leaves "sx", which holds an 's' and is told as a left curve; a bare "curvad" leaves "d" and
  // gets nothing.
  std::string rest = lower_ascii(entry.keyword);
  rest.erase(0, rest.find(word) + word.size());
  std::string letters;
  for (char c : rest)
    if (c >= 'a' && c <= 'z') letters += c;
  if (letters.empty() || letters == "s" || letters == "d") return std::nullopt;
  const bool left = letters.find('s') != std::string::npos;
  return warning(entry.keyword_at,
                 "'" + trimmed_field(entry.keyword) + "' is read as a " +
                     (left ? "left" : "right") +
                     " curve: any 's' after 'curva' makes it left; write 'curvas' + class for a "
                     "left curve, 'curvad' + class for a right one");
}

Diagnostic misplaced_keyword(const KeywordReference& other, std::string_view field_text,
                             const Location& at, model::FileKind file, Section section,
                             int header_line) {
  const std::string name = keyword_name(other);
  const std::string field = trimmed_field(field_text);
  // When the field's text and the keyword's name match ignoring case, the message says the field
  // is that keyword; otherwise it says the field holds it.
  const bool just_the_keyword = contains_ignoring_case(name, lower_ascii(field));
  const std::string is = "'" + field + "'" + (just_the_keyword ? " is" : " holds '" + name + "',");
  // Cases are tried in order: a keyword of the other file kind first, then a feature keyword read
  // while still in the general part. Anything else is taken as a general-part keyword read after
  // the header given by `header_line`.
  if (other.file != file) {
    const bool train = other.file == model::FileKind::kTrainSource;
    return warning(at, is + " a keyword of the " + (train ? "train" : "line") + " source: the " +
                           (train ? "line" : "train") +
                           " source passes it over; move the entry to the " +
                           (train ? "train" : "line") + " source");
  }
  if (section == Section::kGeneral)
    return warning(at, is + " a line feature, but the general part has not ended: it ends at the "
                            "first section header after '[generale]' (a field such as '[curve]'), "
                            "and until then no feature entry is read; put a section header before "
                            "the first feature entry");
  return warning(at, is +
                         " a keyword of the general part, which ended at the section "
                         "header on line " +
                         std::to_string(header_line) +
                         ": here it is passed over; move it before that header");
}

Diagnostic last_field_unread(const Location& at) {
  return warning(at,
                 "the last field of a file is never read: end the source with a "
                 "line such as [fine]");
}

// The message offers two ways out: mark this field as a comment too, or drop the comma that ended
// the comment.
Diagnostic continues_a_comment(std::string_view field, const Location& at) {
  return warning(at, "'" + trimmed_field(field) +
                         "' is read as a keyword field, although it continues the comment "
                         "before it: a comment ends at its comma; put a '-' in this field "
                         "too, or leave out the comma");
}

Diagnostic more_not_shown(const Location& at) {
  return warning(at, "more warnings in this file are not shown");
}

}  // namespace compiler
