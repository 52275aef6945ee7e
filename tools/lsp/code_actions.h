// Quick fixes: the fixes the compiler's messages name, offered as edits for
// the diagnostics a client asks about.
#pragma once

#include <nlohmann/json.hpp>

#include "tools/lsp/features.h"

namespace tools::lsp {

// The quick fixes (CodeAction[]) of the diagnostics of one source whose
// range meets [from, to].
nlohmann::json code_actions(const Locator& locator, model::FileKind file, Position from,
                            Position to);

}  // namespace tools::lsp
