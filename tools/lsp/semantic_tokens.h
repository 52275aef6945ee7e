// Semantic tokens: what the compiler took each field of a source for, for
// an editor to colour over its regular-expression grammar. Only the
// compiler knows which comment fields it passed over (two in a row, ten in
// the general part) and which fields it read as a keyword although they
// read as a comment; the tokens come from its record of the compile.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "tools/lsp/features.h"

namespace tools::lsp {

// The legend the server announces: token types and modifiers, by index.
nlohmann::json semantic_tokens_legend();

// The tokens of one source (SemanticTokens), all of them or those that
// overlap [from, to).
struct TokenRange {
  Position from;
  Position to;
};
nlohmann::json semantic_tokens(const Locator& locator, model::FileKind file,
                               std::optional<TokenRange> range = std::nullopt);

}  // namespace tools::lsp
