// Editable sources back from a compiled scenario's binary files: a line
// source and a train source whose compile gives the same files byte for
// byte. The decompile is pure (it reads bytes and returns texts); it proves
// each result through the compile itself, and where no source can give the
// files' bytes it names every record and field that differs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/scenario.h"
#include "tools/decompile/file_differences.h"

namespace tools::decompile {

struct Request {
  std::string scenario_name;  // UTF-8; the sources' names and records 85, 86
  std::string train_number;
  BinarySet files;
};

struct Result {
  // The files cannot be read as binary files of a scenario: the reason,
  // naming the file and the record or byte. Nothing else is set.
  std::string failure;
  // The two sources (UTF-8 text, CR LF), the nearest ones when not exact.
  std::string line_source;
  std::string train_source;
  // What the sources chose where the files keep nothing; also in the
  // sources' head comments.
  std::vector<std::string> choices;
  // Every record, field and metre the sources cannot give; empty when
  // their compile gives the files byte for byte.
  std::vector<std::string> unreproducible;
  // The byte ranges in which the nearest sources' files differ.
  std::vector<std::string> differing_ranges;

  bool exact() const { return failure.empty() && unreproducible.empty(); }
};

Result decompile(const Request& request);

// The bytes of the binary files of a finished model, as the compile's job
// writes them; the line geometry file only `with_plan`. None when a text
// has a character Windows-1252 lacks.
std::optional<BinarySet> encode_files(const model::Scenario& model, bool with_plan);

// The largest number of differences a result names; one more line counts
// the rest.
inline constexpr size_t kListedDifferences = 40;

}  // namespace tools::decompile
