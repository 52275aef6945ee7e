// Where two sets of binary files differ: each record and field named, and
// the byte ranges.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tools::decompile {

// The bytes of the three binary files; no line geometry file when the
// scenario was compiled without its plan.
struct BinarySet {
  std::optional<std::string> line_geometry;
  std::string service;
  std::string cells;
};

// The files' names, for the messages.
struct BinaryNames {
  std::string line_geometry, service, cells;
};

// Every cell, record and metre where `compiled` differs from `files`, named
// by its field, with both values: at most `limit` lines, then one that says
// how many more. Both sets must read as binary files.
std::vector<std::string> named_differences(const BinarySet& files, const BinarySet& compiled,
                                           const BinaryNames& names, size_t limit);

// The ranges of bytes that differ, "NAME.dat: bytes 465 to 469 (of 12615)",
// at most `limit` lines, then one that says how many more.
std::vector<std::string> differing_ranges(const BinarySet& files, const BinarySet& compiled,
                                          const BinaryNames& names, size_t limit);

}  // namespace tools::decompile
