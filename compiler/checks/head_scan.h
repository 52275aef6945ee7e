// The head of a source, the fields before "[generale]": an entry written
// there is passed over, and a misspelt header makes the whole train source
// pass over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "model/file_names.h"

namespace compiler {

// Looks at the fields a pass reads before "[generale]", one by one, keeping
// only what a warning needs.
class HeadScan {
 public:
  explicit HeadScan(model::FileKind file) : file_(file) {}
  void look_at(std::string_view field, const Location& at);
  // The head ended at "[generale]": a field before it that holds a keyword
  // of the source is an entry passed over.
  std::vector<Diagnostic> passed_over() const;
  // No "[generale]": the field most like it, if any.
  std::optional<Note> likest_header() const;
  // That field made "[generale]", as the note says.
  std::optional<Fix> likest_header_fix() const;
  // The train source without "[generale]", of which nothing is read: said at
  // the field most like the header, or at the file.
  Diagnostic missing_header() const;

 private:
  struct Field {
    std::string text;
    Location at;
  };
  model::FileKind file_;
  std::optional<Field> likest_header_;
  size_t likest_distance_ = 0;
  std::vector<Field> keywords_;  // fields holding a keyword of the source
};

}  // namespace compiler
