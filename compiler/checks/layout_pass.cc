#include "compiler/checks/layout_pass.h"

#include <optional>
#include <utility>

#include "compiler/checks/layout.h"
#include "compiler/field_text.h"
#include "compiler/keyword.h"
#include "compiler/warnings.h"

namespace compiler {
namespace {

// A source that is not one at all (a binary file, say) would bury the first
// warnings under thousands; the first ones are what helps.
constexpr int kMostWarnings = 50;

// The keyword of another section or source that a keyword field which
// matched nothing holds, or nullptr.
const KeywordReference* keyword_of_another_section(std::string_view field, Section section) {
  for (const KeywordReference& r : keyword_references()) {
    if (r.section == section) continue;
    const size_t variants = r.variants.empty() ? 1 : r.variants.size();
    for (size_t v = 0; v < variants; ++v)
      if (keyword_matches(r, field, v)) return &r;
  }
  return nullptr;
}

class LayoutPass {
 public:
  LayoutPass(std::string_view text, model::FileKind file, const SourceRecord& record)
      : text_(text), file_(file), record_(record) {}

  void look_at(const KeywordFieldRead& read) {
    if (given_ > kMostWarnings) return;
    at_index_ = read.diagnostics_before;
    if (read.passed_over && read.begun.empty()) {
      line_passed_over_ = read.at.line;
      return;
    }
    // Whatever else stands on a line whose keyword matched nothing goes with it.
    if (read.begun.empty() && line_passed_over_ == read.at.line) return;
    if (!read.begun.empty()) {
      for (int e : read.begun)
        for (Diagnostic& d : entry_layout(text_, record_.entry(e), read.cut_short))
          warn(std::move(d));
      last_entry_ = read.begun.back();
      return;
    }
    if (is_whole_number(read.field)) {
      look_at_number(read);
      return;
    }
    // A comment field, passed over on purpose.
    if (contains(read.field, "-")) return;
    if (!read.examined) {
      if (!read.field.empty() && read.field[0] != '[') warn(last_field_unread(read.at));
      return;
    }
    look_at_unmatched(read);
  }

  // The warnings found, each with the number of diagnostics it follows.
  std::vector<std::pair<size_t, Diagnostic>> take() { return std::move(found_); }

 private:
  void warn(Diagnostic d) {
    if (++given_ == kMostWarnings + 1) found_.emplace_back(at_index_, more_not_shown(d.at));
    if (given_ <= kMostWarnings) found_.emplace_back(at_index_, std::move(d));
  }

  // A number where a keyword was looked for, on the line of the entry before.
  void look_at_number(const KeywordFieldRead& read) {
    if (last_entry_ == SourceRecord::kNone || last_entry_ == extra_warned_) return;
    const SourceEntry& entry = record_.entry(last_entry_);
    if (entry.fields.empty() || entry.fields.back().line != read.at.line ||
        line_passed_over_ == read.at.line)
      return;
    warn(extra_field(text_, entry, read.at));
    extra_warned_ = last_entry_;
  }

  void look_at_unmatched(const KeywordFieldRead& read) {
    std::optional<Diagnostic> d;
    if (const KeywordReference* other = keyword_of_another_section(read.field, read.section)) {
      // A general part that never ended is told once, at its first feature
      // entry: every one after it would be told the same.
      const bool never_ended = read.section == Section::kGeneral && other->file == file_;
      if (never_ended && told_general_never_ended_) {
        line_passed_over_ = read.at.line;
        return;
      }
      told_general_never_ended_ = told_general_never_ended_ || never_ended;
      d = misplaced_keyword(*other, read.field, read.at, file_, read.section, read.header_line);
    } else {
      d = unmatched_field(read.field, read.at);
    }
    if (d && read.follows_comment) d = comment_continued(read);
    if (d) {
      warn(std::move(*d));
      line_passed_over_ = read.at.line;
    }
  }

  Diagnostic comment_continued(const KeywordFieldRead& read) const {
    Diagnostic d = continues_a_comment(read.field, read.at);
    // Left out, the comma no longer ends the comment: this field joins it.
    size_t before = read.at.offset;
    while (before > 0 && (text_[before - 1] == ' ' || text_[before - 1] == '\t')) --before;
    const size_t back = read.at.offset - (before - 1);
    if (before > 0 && text_[before - 1] == ',' && static_cast<size_t>(read.at.column) > back) {
      Location at = read.at;
      at.offset = before - 1;
      at.column -= static_cast<int>(back);
      at.length = 1;
      d.fixes.push_back(Fix{"leave out the comma", at, " "});
    }
    return d;
  }

  std::string_view text_;
  model::FileKind file_;
  const SourceRecord& record_;
  std::vector<std::pair<size_t, Diagnostic>> found_;
  size_t at_index_ = 0;
  int given_ = 0;
  int last_entry_ = SourceRecord::kNone;    // the entry read last
  int line_passed_over_ = 0;                // a line whose keyword matched nothing
  int extra_warned_ = SourceRecord::kNone;  // one extra-field warning an entry
  bool told_general_never_ended_ = false;
};

}  // namespace

void add_layout_warnings(std::string_view text, model::FileKind file, const SourceRecord& record,
                         std::span<const KeywordFieldRead> reads,
                         std::vector<Diagnostic>& diagnostics) {
  LayoutPass pass(text, file, record);
  for (const KeywordFieldRead& read : reads) pass.look_at(read);
  std::vector<std::pair<size_t, Diagnostic>> found = pass.take();
  if (found.empty()) return;
  std::vector<Diagnostic> merged;
  merged.reserve(diagnostics.size() + found.size());
  auto next = found.begin();
  for (size_t i = 0; i <= diagnostics.size(); ++i) {
    for (; next != found.end() && next->first <= i; ++next)
      merged.push_back(std::move(next->second));
    if (i < diagnostics.size()) merged.push_back(std::move(diagnostics[i]));
  }
  diagnostics = std::move(merged);
}

}  // namespace compiler
