/*
 * Builds the JSON state object the serve page is sent, with one builder for each case: compiled
 * sources, a scenario drawn from binary files, missing files, or a scenario that cannot be read.
 * Each builder starts from empty_state, which gives every key a default value, and then fills in
 * only what its case knows. For sources, each block from diagnostic_blocks becomes one entry in
 * "diagnostics". diagnostic_metre gives that entry its metre: first from the source entry the
 * diagnostic falls in, otherwise from the position the compile recorded for its status. A picture
 * is drawn only when the compile result is writable; otherwise "problem" says why there is none.
 */
#include "tools/cli/serve_state.h"

#include "tools/cli/check.h"
#include "tools/plot/plot.h"

namespace tools::cli {
namespace {

// Every key the page reads is present in every state, so the page never has to test whether a key
// exists; "from" records which builder made the state.
nlohmann::json empty_state(const std::string& title, const char* from) {
  return {{"title", title},    {"from", from},      {"svg", nullptr},
          {"status", nullptr}, {"summary", ""},     {"diagnostics", nlohmann::json::array()},
          {"more", nullptr},   {"problem", nullptr}};
}

// The last line of an entry: that of its last field, or of its keyword.
int last_line(const compiler::SourceEntry& e) {
  // Starts from the keyword's own line, so an entry with no fields still has a last line.
  int line = e.keyword_at.line;
  for (const compiler::Location& f : e.fields) line = std::max(line, f.line);
  return line;
}

}  // namespace

std::optional<int32_t> diagnostic_metre(const compiler::CompileResult& compiled,
                                        const compiler::Diagnostic& d) {
  // Only a place inside a source with a real line (line > 0) can fall within an entry.
  if (d.at.in_source && d.at.line > 0) {
    // The entry read last before the place the diagnostic points at, when
    // the place lies within the lines it read.
    const compiler::SourceEntry* found = nullptr;
    for (const compiler::SourceEntry& e : compiled.record.entries()) {
      // Skips entries in other files and entries whose keyword starts after the diagnostic's
      // offset. Of the rest, the one with the greatest keyword offset wins, and because of ">=" a
      // later entry at the same offset replaces an earlier one.
      if (e.keyword_at.file != d.at.file || e.keyword_at.offset > d.at.offset) continue;
      if (!found || e.keyword_at.offset >= found->keyword_at.offset) found = &e;
    }
    if (found && d.at.line <= last_line(*found) && found->position) return *found->position;
  }
  // The fallback applies only to an error that is not marked past_the_stop and whose code equals
  // the compile's status, and only when the compile recorded a position.
  const bool gave_status = d.severity == compiler::Diagnostic::Severity::kError &&
                           !d.past_the_stop && d.code == compiled.status;
  if (gave_status && compiled.has_position) return compiled.error_position;
  return std::nullopt;
}

nlohmann::json state_from_sources(const std::string& title,
                                  const compiler::CompileResult& compiled) {
  nlohmann::json j = empty_state(title, "sources");
  j["status"] = compiled.status;
  j["summary"] = summary_text(compiled);
  // The blocks are the diagnostics with their text as check renders them; anything left out is
  // counted in blocks.more.
  const DiagnosticBlocks blocks = diagnostic_blocks(compiled);
  for (const DiagnosticBlock& b : blocks.blocks) {
    const compiler::Diagnostic& d = *b.diagnostic;
    const std::optional<int32_t> metre = diagnostic_metre(compiled, d);
    j["diagnostics"].push_back(
        {{"severity", d.severity == compiler::Diagnostic::Severity::kError ? "error" : "warning"},
         {"file", d.at.in_source ? nlohmann::json(compiled.source_path(d.at.file)) : nullptr},
         {"line", d.at.line > 0 ? nlohmann::json(d.at.line) : nullptr},
         {"column", d.at.line > 0 ? nlohmann::json(d.at.column) : nullptr},
         {"metre", metre ? nlohmann::json(*metre) : nullptr},
         {"text", b.text}});
  }
  // "more" stays null when no diagnostic was left out.
  if (!blocks.more.empty()) j["more"] = blocks.more;
  // When the result is not writable, "svg" stays null and the page keeps its last picture.
  if (compiled.writable()) {
    j["svg"] = plot::plot_svg_element(compiled.model, &compiled);
  } else {
    j["problem"] = "The sources do not compile (status " + std::to_string(compiled.status) +
                   "): there is nothing to draw. The faults are listed below.";
  }
  return j;
}

nlohmann::json state_from_binary_files(const std::string& title, const model::Scenario& m) {
  nlohmann::json j = empty_state(title, "binary files");
  j["summary"] = "drawn from the binary files: no sources to check";
  // No compile result is passed to the plot. "status" stays null and "diagnostics" stays empty,
  // because there are no sources.
  j["svg"] = plot::plot_svg_element(m, nullptr);
  return j;
}

nlohmann::json state_missing(const std::string& title, const std::vector<std::string>& files) {
  nlohmann::json j = empty_state(title, "nothing");
  std::string names;
  // Joins the paths with ", ", with no separator before the first one. For example, {"a", "b"}
  // gives "a, b" under "Missing files:".
  for (const std::string& f : files) names += (names.empty() ? "" : ", ") + f;
  j["problem"] = (files.size() == 1 ? "Missing: " : "Missing files: ") + names +
                 ". The page follows as soon as " + (files.size() == 1 ? "it is" : "they are") +
                 " back.";
  return j;
}

nlohmann::json state_unreadable(const std::string& title, const std::string& why) {
  nlohmann::json j = empty_state(title, "nothing");
  // `why` is appended exactly as given.
  j["problem"] = "The scenario cannot be read: " + why;
  return j;
}

}  // namespace tools::cli
