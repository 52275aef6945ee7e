// How a source is laid out around its entries: a field that matches no
// keyword, a keyword of another section or source, fields read from the
// next line, an extra field, a comment that goes on past its comma, a
// curve's side. The layout pass (layout_pass.h) finds where these stand; the text
// of each warning is written here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/field_reference.h"
#include "compiler/source_record.h"
#include "model/file_names.h"

namespace compiler {

// What a keyword field that matched no keyword most likely is: a typo in a
// keyword, a '#' comment, a tab where a comma was meant, an unknown section
// header. A number or a blank field gets none here.
std::optional<Diagnostic> unmatched_field(std::string_view field, const Location& at);

// An entry's fields as laid out: fields read from a later line than the
// keyword's (a field is missing), a tab between the keyword and its values.
// An entry's keyword field read past the comment rule's limit. `cut_short`:
// a fault tells the layout already.
std::vector<Diagnostic> entry_layout(std::string_view text, const SourceEntry& entry,
                                     bool cut_short = false);

// A number read as the keyword of a next entry on the line of `entry`: an
// extra field, or the decimals of a number written with a comma.
Diagnostic extra_field(std::string_view text, const SourceEntry& entry, const Location& at);

// A curve keyword whose side is not a lone "s" or "d": "curva destra 4"
// holds an "s" and is read as a left curve.
std::optional<Diagnostic> curve_side(const SourceEntry& entry);

// A keyword field holding `other`, a keyword of another section or source
// than the one read (`section` of `file`); `header_line`: where the general
// part ended.
Diagnostic misplaced_keyword(const KeywordReference& other, std::string_view field,
                             const Location& at, model::FileKind file, Section section,
                             int header_line);

// The field the end of the text follows: never examined.
Diagnostic last_field_unread(const Location& at);

// A field read as a keyword field although it goes on from a comment on
// its line.
Diagnostic continues_a_comment(std::string_view field, const Location& at);

// Said once, where a file's warnings stop being shown.
Diagnostic more_not_shown(const Location& at);

}  // namespace compiler
