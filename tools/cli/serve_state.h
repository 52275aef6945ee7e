// What the live page of `scenarioc serve` shows, as the JSON object the
// server sends: the picture (the plot's <svg>), the counts and each fault as
// `check` renders it, with the metre a click on it shows.
//
//   {"title", "from": "sources" | "binary files" | "nothing",
//    "svg": "<svg ...>" or null (nothing can be drawn: the page keeps the
//    last picture, dimmed), "status": the compile's status or null,
//    "summary": check's summary line, "diagnostics": [{"severity", "file",
//    "line", "column", "metre" (or null), "text"}], "more": "and 7,950 more
//    warnings" or null, "problem": what keeps the page from the scenario
//    (a missing file, one that cannot be read) or null}
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "model/scenario.h"

namespace tools::cli {

nlohmann::json state_from_sources(const std::string& title,
                                  const compiler::CompileResult& compiled);
nlohmann::json state_from_binary_files(const std::string& title, const model::Scenario& m);
// `files` are the paths of the missing files.
nlohmann::json state_missing(const std::string& title, const std::vector<std::string>& files);
nlohmann::json state_unreadable(const std::string& title, const std::string& why);

// The metre of the entry a diagnostic points into, when the entry stands
// on the line; else, for the fault that gave the status, the position the
// compile recorded.
std::optional<int32_t> diagnostic_metre(const compiler::CompileResult& compiled,
                                        const compiler::Diagnostic& d);

}  // namespace tools::cli
