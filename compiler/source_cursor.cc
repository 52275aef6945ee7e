/*
 * Wraps a FieldReader so that each field read is also recorded with its place: read_keyword notes
 * the keyword field, begin_entry adds a SourceEntry for it, and read_long, read_integer, read_byte
 * and read_record_text append each later field and its number to that entry. Once start_warning
 * has been called, finish_keyword keeps a KeywordFieldRead for each keyword field, and
 * report_layout hands them to add_layout_warnings. The expected order is read_keyword, then
 * begin_entry, then the field reads; finish or finish_entry, then report_layout. After a failure,
 * resume_after_entry moves the reader on to where the next entry should start.
 */
#include "compiler/source_cursor.h"

#include "compiler/checks/layout_pass.h"
#include "compiler/entry_names.h"
#include "compiler/field_text.h"
#include "compiler/keyword.h"
#include "compiler/read_failure.h"
#include "compiler/warnings.h"

namespace compiler {
namespace {

// Characters of the decoded text; each came from one Windows-1252 byte.
size_t characters(std::string_view utf8) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, and only C3
  // counts, giving 1.
  size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

Location SourceCursor::last_field() const {
  Location at;
  at.in_source = true;
  at.file = file_;
  at.line = reader_.field_line();
  at.column = reader_.field_column();
  at.offset = reader_.field_offset();
  at.length = reader_.field_length();
  return at;
}

// The per-keyword state is taken and cleared before the early return, so it never carries over to
// the next keyword even when nothing is recorded.
void SourceCursor::finish_keyword(bool examined, bool cut_short) {
  KeywordFieldRead read;
  read.begun = std::move(begun_);
  begun_.clear();
  read.passed_over = entry_passed_over_;
  entry_passed_over_ = false;
  read.follows_comment = follows_comment_on_its_line_;
  follows_comment_on_its_line_ = false;
  if (!warning_ || keyword_at_.line == 0) return;
  read.field = keyword_;
  read.at = keyword_at_;
  read.section = section_;
  read.header_line = section_header_at_.line;
  read.examined = examined;
  read.cut_short = cut_short;
  // Marks how many diagnostics came before, so that the layout warning can be placed among them
  // later.
  read.diagnostics_before = diagnostics_.size();
  reads_.push_back(std::move(read));
}

void SourceCursor::report_layout() {
  add_layout_warnings(text_, file_, record_, reads_, diagnostics_);
  reads_.clear();
}

void SourceCursor::finish() {
  // The pass ended at the end of the text: a keyword field that nothing
  // followed was never examined.
  const bool last = text_.find_first_not_of(" \t\r\n,", keyword_at_.offset + keyword_at_.length) ==
                    std::string_view::npos;
  // The field counts as unexamined only when it began no entry and only spaces, tabs, line ends or
  // commas follow it.
  finish_keyword(/*examined=*/!(begun_.empty() && last));
}

void SourceCursor::finish_entry(bool cut_short) {
  if (!begun_.empty()) finish_keyword(/*examined=*/true, cut_short);
}

bool SourceCursor::resume_after_entry(const Location& failed_at) {
  begun_.clear();
  entry_passed_over_ = false;
  follows_comment_on_its_line_ = false;
  if (entry_ == SourceRecord::kNone) return !reader_.at_end();
  const SourceEntry& entry = record_.entry(entry_);
  // A failure told at the entry as a whole (a value that does not fit, a
  // read past the end) has no field of its own: the entry ends at its last.
  const bool at_a_field = failed_at.line > 0 && failed_at.offset != entry.keyword_at.offset;
  // at_a_field is false when the failure has no line or stands at the keyword itself.
  if (at_a_field && sought_past_its_line(entry, failed_at)) {
    reader_.resume_at_line_of(failed_at.offset, failed_at.line);
  } else {
    const Location& last = at_a_field             ? failed_at
                           : entry.fields.empty() ? entry.keyword_at
                                                  : entry.fields.back();
    reader_.resume_after_line(last.offset, last.line);
  }
  // Cleared so that later reads are not noted against the failed entry and failure_location does
  // not point at it.
  keyword_at_ = Location{};
  entry_ = SourceRecord::kNone;
  return !reader_.at_end();
}

bool SourceCursor::skip_rest_of_entry_line() {
  finish_keyword(/*examined=*/true);
  reader_.skip_rest_of_line();
  keyword_at_ = Location{};
  entry_ = SourceRecord::kNone;
  return !reader_.at_end();
}

void SourceCursor::enter_section(Section section) {
  if (section_ == Section::kGeneral && section != Section::kGeneral)
    section_header_at_ = keyword_at_;
  section_ = section;
}

void SourceCursor::read_keyword() {
  finish_keyword(/*examined=*/true);
  keyword_ = reader_.read_text();
  keyword_at_ = last_field();
  entry_ = SourceRecord::kNone;
}

bool SourceCursor::skip_comments(int limit, bool stop_at_end) {
  // Any dash anywhere in the keyword makes it a comment.
  for (int i = 0; i < limit && contains(keyword_, "-"); ++i) {
    record_.passed_over_comment(keyword_at_);
    const int comment_line = keyword_at_.line;
    read_keyword();
    // Set after read_keyword, whose finish_keyword clears this flag.
    follows_comment_on_its_line_ = keyword_at_.line == comment_line;
    if (stop_at_end && reader_.at_end()) return false;
  }
  return true;
}

void SourceCursor::pass_over_entry() { entry_passed_over_ = true; }

int SourceCursor::begin_entry(EntryKind kind) {
  SourceEntry entry{kind, keyword_, keyword_at_, {}, {}, std::nullopt, {}};
  entry_ = record_.add(std::move(entry));
  begun_.push_back(entry_);
  return entry_;
}

void SourceCursor::note_field(int64_t number) {
  // Fields read before any begin_entry are not recorded.
  if (entry_ == SourceRecord::kNone) return;
  SourceEntry& entry = record_.entry(entry_);
  entry.fields.push_back(last_field());
  entry.numbers.push_back(number);
}

int32_t SourceCursor::read_long() {
  const int32_t value = reader_.read_long();
  note_field(value);
  return value;
}

int16_t SourceCursor::read_integer() {
  const int16_t value = reader_.read_integer();
  note_field(value);
  return value;
}

uint8_t SourceCursor::read_byte() {
  const uint8_t value = reader_.read_byte();
  note_field(value);
  return value;
}

std::string SourceCursor::read_record_text() {
  std::string text = reader_.read_text();
  // Noted before the length check, so the failing field is already in the entry when the failure
  // is placed.
  note_field(0);
  if (characters(text) > kLongestRecordText)
    throw ReadFailure("a text longer than 65535 characters does not fit its record",
                      reader_.field_line(), reader_.field_column());
  return text;
}

Location SourceCursor::failure_location(int failure_line, int failure_column) const {
  // A read past the end has no field of its own: the entry cut short is the
  // one to show.
  if (reader_.field_offset() >= text_.size() || failure_line == 0) {
    if (keyword_at_.line > 0) return keyword_at_;
    return Location::whole_file(file_);
  }
  // Keeps the last field's offset and length, but uses the failure's own line and column.
  Location at = last_field();
  at.line = failure_line;
  at.column = failure_column;
  return at;
}

}  // namespace compiler
