// The edits that carry out what a message tells the author to do, built
// where the message is, from the field it is about. Each returns nothing
// when the field does not have the shape the fix needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "compiler/diagnostic.h"

namespace compiler {

// `field` is the text of the field that `at` locates (at.length bytes).

// Replaces what the field holds, blanks around it kept.
std::optional<Fix> field_replaced(std::string_view field, const Location& at,
                                  std::string replacement);

// A comma after the keyword's words, where a blank or tab stands between
// them and the numbers that were meant as its values.
std::optional<Fix> comma_after_keyword(std::string_view field, const Location& at);

// The field's first '#' made a '-': the comment its author meant.
std::optional<Fix> hash_made_dash(std::string_view field, const Location& at);

// A number written with a decimal point ("12.5", the field starting at
// `at`) cut to its whole part.
std::optional<Fix> fraction_dropped(std::string_view text, const Location& at);

// The bytes [start, start + length) of the field `at` locates, on its line.
Location part_of(const Location& at, size_t start, size_t length);

}  // namespace compiler
