#include "tools/lsp/code_actions.h"

namespace tools::lsp {

using nlohmann::json;

json code_actions(const Locator& locator, model::FileKind file, Position from, Position to) {
  const size_t start = locator.offset(file, from);
  const size_t end = locator.offset(file, to);
  json out = json::array();
  for (const compiler::Diagnostic& d : locator.compile().result.diagnostics) {
    // A fault of the whole file stands at its start (offset 0).
    if (d.fixes.empty() || !d.at.in_source || d.at.file != file) continue;
    if (d.at.offset + d.at.length < start || d.at.offset > end) continue;
    for (const compiler::Fix& fix : d.fixes) {
      // Exactly the bytes the fix covers: an empty range inserts.
      const json e = {{"range", locator.buffer_range(fix.at.file, fix.at.offset,
                                                     fix.at.offset + fix.at.length)},
                      {"newText", fix.replacement}};
      out.push_back({{"title", fix.title},
                     {"kind", "quickfix"},
                     {"isPreferred", d.fixes.size() == 1},
                     {"diagnostics", json::array({diagnostic_json(locator, d)})},
                     {"edit", {{"changes", {{locator.uri(fix.at.file), json::array({e})}}}}}});
    }
  }
  return out;
}

}  // namespace tools::lsp
