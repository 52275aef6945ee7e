#include "tools/cli/check.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>

#include "model/status_codes.h"
#include "platform/utf8.h"
#include "tools/cli/exit_status.h"

namespace tools::cli {
namespace {

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// How much of a long source line a report quotes: a window of about this
// many bytes around the caret, so that a report grows with the number of
// its messages, never with the length of the lines they point into.
constexpr size_t kQuotedBytes = 200;
constexpr char kCut[] = "\u2026";  // "…", where the quoted line is cut

// How many warnings a report shows; the rest are counted. The compile stops
// reading after a bounded number of faults, so errors are bounded already.
constexpr size_t kMostWarningsShown = 100;

// A location as a reader sees it: the file's path, the line's number, the
// column in characters, and the part of the line quoted.
struct Shown {
  std::string file;  // empty when the diagnostic belongs to no file
  int line = 0;      // 0 when it belongs to the file as a whole
  int column = 0;
  std::string source_line;  // the quoted window, with "…" where it is cut
  int caret_column = 0;     // the caret's column in `source_line`, in characters
};

// Remembers where the last column was counted, so that many messages on one
// long line count its characters once, not once each.
struct ColumnCounter {
  const std::string* text = nullptr;
  size_t line_start = 0;
  size_t counted_to = 0;
  int column = 1;

  int column_of(const std::string& of, size_t start, size_t offset) {
    if (text != &of || line_start != start || counted_to > offset) {
      text = &of;
      line_start = start;
      counted_to = start;
      column = 1;
    }
    // Characters up to the offset, or to the line's end when it comes first.
    for (; counted_to < offset && !is_line_end(of[counted_to]); ++counted_to)
      if (!is_utf8_continuation(of[counted_to])) ++column;
    return column;
  }
};

Shown show(const compiler::CompileResult& result, const compiler::Location& at,
           ColumnCounter& counter) {
  Shown s;
  if (!at.in_source) return s;
  s.file = result.source_path(at.file);
  const std::string& text = result.source_text(at.file);
  if (at.line < 1 || at.column < 1 || at.offset > text.size()) return s;
  const size_t start = at.offset - static_cast<size_t>(at.column - 1);
  if (start > text.size()) return s;
  // The window: up to half of it before the caret, the rest after; looked
  // at no further than its own end, however long the line runs on.
  size_t from = at.offset - std::min(at.offset - start, kQuotedBytes / 2);
  size_t to = from;
  while (to < text.size() && to - from < kQuotedBytes && !is_line_end(text[to])) ++to;
  if (to - from < kQuotedBytes)  // the line ends first: take more before the caret
    from = std::max(start, to > kQuotedBytes ? to - kQuotedBytes : 0);
  while (from < at.offset && is_utf8_continuation(text[from])) ++from;
  const bool cut_after = to < text.size() && !is_line_end(text[to]);
  if (cut_after) to = std::max(from, platform::utf8_cut(text, to));
  const bool cut_before = from > start;
  s.line = at.line;
  s.column = counter.column_of(text, start, at.offset);
  s.source_line = (cut_before ? kCut : "") + text.substr(from, to - from) + (cut_after ? kCut : "");
  s.caret_column = (cut_before ? 2 : 1);
  for (size_t i = from; i < at.offset && i < to; ++i)
    if (!is_utf8_continuation(text[i])) ++s.caret_column;
  return s;
}

void emit(std::ostream& out, const Shown& s, const char* severity, const std::string& message) {
  if (!s.file.empty()) {
    out << s.file;
    if (s.line > 0) out << ":" << s.line << ":" << s.column;
    out << ": ";
  }
  out << severity;
  // What the sources quote reaches the terminal as whole UTF-8 only.
  out << ": " << platform::valid_utf8(message) << "\n";
  if (s.line == 0) return;
  out << platform::valid_utf8(s.source_line) << "\n";
  // One blank per character before the caret; tabs kept, so that the caret
  // lines up in a terminal too.
  std::string caret;
  int characters = 1;
  for (char c : s.source_line) {
    if (characters >= s.caret_column) break;
    if (is_utf8_continuation(c)) continue;
    caret += c == '\t' ? '\t' : ' ';
    ++characters;
  }
  out << caret << "^\n";
}

// "7,950".
std::string with_thousands(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Whether the report shows `d`: every error, and the first warnings.
class ShownWarnings {
 public:
  bool shows(const compiler::Diagnostic& d) {
    if (d.severity != compiler::Diagnostic::Severity::kWarning) return true;
    return ++warnings_ <= kMostWarningsShown;
  }
  size_t left_out() const {
    return warnings_ > kMostWarningsShown ? warnings_ - kMostWarningsShown : 0;
  }

 private:
  size_t warnings_ = 0;
};

nlohmann::json shown_json(const Shown& s, const std::string& message) {
  nlohmann::json j = {{"message", message}};
  j["file"] = s.file.empty() ? nlohmann::json(nullptr) : nlohmann::json(s.file);
  j["line"] = s.line ? nlohmann::json(s.line) : nlohmann::json(nullptr);
  j["column"] = s.line ? nlohmann::json(s.column) : nlohmann::json(nullptr);
  j["source_line"] = s.line ? nlohmann::json(s.source_line) : nlohmann::json(nullptr);
  return j;
}

const char* severity_of(const compiler::Diagnostic& d) {
  return d.severity == compiler::Diagnostic::Severity::kError ? "error" : "warning";
}

}  // namespace

job::FolderCompile check_scenario(platform::Env& env, const std::string& folder,
                                  const std::string& scenario_name, const std::string& train_number,
                                  bool keep_track_plan) {
  compiler::CompileOptions options;
  options.every_fault = true;
  options.keep_track_plan = keep_track_plan;
  return job::compile_folder(env, folder, scenario_name, train_number, options);
}

namespace {

// Renders each diagnostic the text shows, notes included, in order; returns
// how many warnings were left out.
size_t render_shown(
    const compiler::CompileResult& result,
    const std::function<void(const compiler::Diagnostic&, const std::string&)>& each) {
  ColumnCounter counter;
  ShownWarnings shown;
  std::ostringstream block;
  for (const compiler::Diagnostic& d : result.diagnostics) {
    if (!shown.shows(d)) continue;
    block.str("");
    emit(block, show(result, d.at, counter), severity_of(d), d.message);
    for (const compiler::Note& note : d.notes)
      emit(block, show(result, note.at, counter), "note", note.message);
    each(d, block.str());
  }
  return shown.left_out();
}

std::string more_warnings_text(size_t left_out) {
  if (left_out == 0) return {};
  return "and " + with_thousands(left_out) + " more warning" + (left_out == 1 ? "" : "s");
}

}  // namespace

void write_diagnostics(std::ostream& out, const compiler::CompileResult& result) {
  const size_t left_out = render_shown(
      result, [&](const compiler::Diagnostic&, const std::string& text) { out << text; });
  if (left_out) out << more_warnings_text(left_out) << "\n";
}

DiagnosticBlocks diagnostic_blocks(const compiler::CompileResult& result) {
  DiagnosticBlocks out;
  const size_t left_out =
      render_shown(result, [&](const compiler::Diagnostic& d, const std::string& text) {
        out.blocks.push_back({&d, text});
      });
  out.more = more_warnings_text(left_out);
  return out;
}

std::string diagnostics_text(const compiler::CompileResult& result) {
  std::ostringstream out;
  write_diagnostics(out, result);
  return out.str();
}

void write_report_text(std::ostream& out, const compiler::CompileResult& result) {
  write_diagnostics(out, result);
  if (result.status == 0) out << "no fault (status 0)\n";
  out << summary_text(result) << "\n";
}

std::string report_text(const compiler::CompileResult& result) {
  std::ostringstream out;
  write_report_text(out, result);
  return out.str();
}

size_t warning_count(const compiler::CompileResult& result) {
  return static_cast<size_t>(std::count_if(
      result.diagnostics.begin(), result.diagnostics.end(),
      [](const auto& d) { return d.severity == compiler::Diagnostic::Severity::kWarning; }));
}

size_t error_count(const compiler::CompileResult& result) {
  return result.diagnostics.size() - warning_count(result);
}

std::string summary_text(const compiler::CompileResult& result) {
  const auto counted = [](size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  const size_t errors = error_count(result);
  const size_t past = static_cast<size_t>(
      std::count_if(result.diagnostics.begin(), result.diagnostics.end(), [](const auto& d) {
        return d.severity == compiler::Diagnostic::Severity::kError && d.past_the_stop;
      }));
  std::string out = counted(errors, "error");
  if (past > 0)
    out += " (" + std::to_string(past) + " found by reading on past the fault that stops the " +
           "compile)";
  out += ", " + counted(warning_count(result), "warning");
  if (result.status != 0) out += "; compile records status " + std::to_string(result.status);
  return out;
}

nlohmann::json report_json(const compiler::CompileResult& result) {
  ColumnCounter counter;
  ShownWarnings shown;
  auto diagnostic_json = [&](const compiler::Diagnostic& d) {
    nlohmann::json j = shown_json(show(result, d.at, counter), d.message);
    j["severity"] = severity_of(d);
    j["code"] = d.code;
    j["notes"] = nlohmann::json::array();
    for (const compiler::Note& n : d.notes)
      j["notes"].push_back(shown_json(show(result, n.at, counter), n.message));
    return j;
  };
  nlohmann::json j = {{"status", result.status},
                      {"position", result.has_position ? nlohmann::json(result.error_position)
                                                       : nlohmann::json(nullptr)},
                      {"message", std::string(model::status::info(result.status).text)},
                      {"ended_by_errore", result.ended_early}};
  j["error"] = nullptr;
  j["notes"] = nlohmann::json::array();
  j["diagnostics"] = nlohmann::json::array();
  j["errors"] = error_count(result);
  j["warnings"] = warning_count(result);
  for (const compiler::Diagnostic& d : result.diagnostics) {
    if (!shown.shows(d)) continue;
    nlohmann::json dj = diagnostic_json(d);
    dj["past_the_stop"] = d.past_the_stop;
    j["diagnostics"].push_back(dj);
    if (d.severity == compiler::Diagnostic::Severity::kError && !d.past_the_stop) {
      dj.erase("past_the_stop");
      j["notes"] = dj["notes"];
      dj.erase("notes");
      dj.erase("severity");
      dj.erase("code");
      j["error"] = dj;
    }
  }
  if (const size_t left_out = shown.left_out()) j["warnings_not_shown"] = left_out;
  return j;
}

std::string report_json_text(const compiler::CompileResult& result) {
  // The texts are UTF-8; should one not be, it is shown as U+FFFD rather
  // than ending the command with an exception.
  return report_json(result).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int check_exit_status(const compiler::CompileResult& result, bool werror) {
  job::Outcome outcome = job::outcome_of(result);
  // A warning fails the check as a recorded status would.
  if (outcome == job::Outcome::kClean && werror && warning_count(result) > 0)
    outcome = job::Outcome::kStatusRecorded;
  return job::exit_status(outcome, job::Program::kScenarioc);
}

}  // namespace tools::cli
