// The layout of a source around its entries, judged once it is read. The
// cursor records what it saw of every keyword field (a KeywordFieldRead);
// this pass turns those records into the warnings of checks/layout.h.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/field_reference.h"
#include "compiler/source_record.h"
#include "model/file_names.h"

namespace compiler {

// One keyword field as the cursor read it.
struct KeywordFieldRead {
  std::string field;  // as written
  Location at;
  Section section;               // the section it was read in
  int header_line = 0;           // the section header that ended the general part, 0 before
  bool examined = true;          // false: the end of the text followed it, unread
  bool cut_short = false;        // a fault at its entry already tells the entry's layout
  bool follows_comment = false;  // read in place of a comment field on its own line
  bool passed_over = false;      // names an entry this compile passes over on purpose
  std::vector<int> begun;        // the entries it began, in the record
  // How many diagnostics the pass had given when the field was done with:
  // its warnings go there, so that the report keeps the order of the text.
  size_t diagnostics_before = 0;
};

// The layout warnings of `reads` (a source's keyword fields in the order
// read, `file` the source, `record` its entries), at most 50 a source, each
// put into `diagnostics` where its field's read left off.
void add_layout_warnings(std::string_view text, model::FileKind file, const SourceRecord& record,
                         std::span<const KeywordFieldRead> reads,
                         std::vector<Diagnostic>& diagnostics);

}  // namespace compiler
