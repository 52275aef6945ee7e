/*
 * Lists where two sets of binary files differ. named_differences decodes each file on both sides
 * with the binary readers and reports every field that differs, with both values. differing_ranges
 * compares the raw bytes and reports each run of differing bytes and any size difference. Each
 * call shares one Lines, so the limit counts across all three files. A file that either reader
 * refuses adds nothing.
 */
#include "tools/decompile/file_differences.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "model/scenario.h"
#include "output/record_layout.h"
#include "tools/decode/binary_readers.h"

namespace tools::decompile {
namespace {

// Collects lines up to a limit and counts the rest.
class Lines {
 public:
  explicit Lines(size_t limit) : limit_(limit) {}
  // Lines past the limit are only counted. take appends one "and N more" line and moves the list
  // out, so a Lines is taken once.
  void add(const std::string& line) {
    if (lines_.size() < limit_)
      lines_.push_back(line);
    else
      ++more_;
  }
  std::vector<std::string> take() {
    if (more_ > 0) lines_.push_back("and " + std::to_string(more_) + " more");
    return std::move(lines_);
  }

 private:
  size_t limit_;
  size_t more_ = 0;
  std::vector<std::string> lines_;
};

std::string shown(double v) {
  std::ostringstream out;
  // Seventeen significant digits tell any two doubles apart, so differing values never print
  // alike.
  out.precision(17);
  out << v;
  return out.str();
}

std::string shown(const model::Variant& v) {
  switch (v.tag) {
    case model::Variant::kEmpty:
      return "empty";
    case model::Variant::kInteger:
      // The Integer prefix keeps an integer-tagged value apart from a double of the same number.
      return "Integer " + shown(v.value);
    default:
      return shown(v.value);
  }
}

void compare_geometry(const std::string& file_bytes, const std::string& compiled_bytes,
                      const std::string& name, Lines& lines) {
  model::LineTable files, compiled;
  if (!decode::read_line_geometry(file_bytes, &files).empty() ||
      !decode::read_line_geometry(compiled_bytes, &compiled).empty())
    return;
  // A different number of metres is reported once, and no metre is then compared.
  if (files.last_row() != compiled.last_row()) {
    lines.add(name + ": the file holds " + std::to_string(files.last_row() + 1) +
              " metres, the sources give " + std::to_string(compiled.last_row() + 1));
    return;
  }
  const char* columns[] = {"x", "y"};
  for (int32_t m = 0; m <= files.last_row(); ++m)
    for (int col = 0; col < 2; ++col) {
      const model::Variant& a = files.at(m, col);
      const model::Variant& b = compiled.at(m, col);
      // std::signbit is checked as well because == treats 0.0 and -0.0 as equal.
      if (a.tag == b.tag && std::signbit(a.value) == std::signbit(b.value) && a.value == b.value)
        continue;
      lines.add(name + ": metre " + std::to_string(m) + " " + columns[col] + ": the file holds " +
                shown(a) + ", the sources give " + shown(b));
    }
}

template <class Record, size_t N>
void compare_fields(const std::array<output::FieldLayout<Record>, N>& fields, const Record& a,
                    const Record& b, const std::string& where, Lines& lines) {
  // Each layout entry gives a name and a getter. Only differing fields add a line, with both
  // values printed by std::to_string.
  for (const auto& f : fields)
    if (f.get(a) != f.get(b))
      lines.add(where + " " + std::string(f.name) + ": the file holds " + std::to_string(f.get(a)) +
                ", the sources give " + std::to_string(f.get(b)));
}

void compare_service(const std::string& file_bytes, const std::string& compiled_bytes,
                     const std::string& name, Lines& lines) {
  std::array<model::ServiceRecord, model::kServiceRecords> files, compiled;
  if (!decode::read_service(file_bytes, &files).empty() ||
      !decode::read_service(compiled_bytes, &compiled).empty())
    return;
  for (size_t r = 0; r < files.size(); ++r) {
    const std::string where = name + ": record " + std::to_string(r);
    // In each record the head fields, then the quoted text, then the tail fields are compared, so
    // the lines keep that order.
    compare_fields(output::kServiceHeadFields, files[r], compiled[r], where, lines);
    if (files[r].text != compiled[r].text)
      lines.add(where + " text: the file holds \"" + files[r].text + "\", the sources give \"" +
                compiled[r].text + "\"");
    compare_fields(output::kServiceTailFields, files[r], compiled[r], where, lines);
  }
}

void compare_cells(const std::string& file_bytes, const std::string& compiled_bytes,
                   const std::string& name, Lines& lines) {
  std::vector<model::Cell> files, compiled;
  if (!decode::read_cells(file_bytes, &files).empty() ||
      !decode::read_cells(compiled_bytes, &compiled).empty())
    return;
  // A count mismatch is reported, and the cells both tracks share are still compared field by
  // field.
  if (files.size() != compiled.size())
    lines.add(name + ": the file holds " + std::to_string(files.size()) +
              " cells, the sources give " + std::to_string(compiled.size()));
  for (size_t i = 0; i < std::min(files.size(), compiled.size()); ++i)
    compare_fields(output::kCellFields, files[i], compiled[i], name + ": cell " + std::to_string(i),
                   lines);
}

void ranges(const std::string& a, const std::string& b, const std::string& name, Lines& lines) {
  const size_t common = std::min(a.size(), b.size());
  // Each maximal run of differing bytes in the common part becomes one line. "abcdef" against
  // "abXYef" gives bytes 2 to 3 (of 6).
  for (size_t i = 0; i < common;) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < common && a[j] != b[j]) ++j;
    lines.add(name + ": bytes " + std::to_string(i) + " to " + std::to_string(j - 1) + " (of " +
              std::to_string(a.size()) + ")");
    i = j;
  }
  // A size difference adds one line from the common length on. 10 bytes against 8 reads "(bytes 8
  // on are missing)"; 8 against 10 reads "(from byte 8 on are extra)".
  if (a.size() != b.size())
    lines.add(name + ": the file has " + std::to_string(a.size()) + " bytes, the sources give " +
              std::to_string(b.size()) + (a.size() > b.size() ? " (bytes " : " (from byte ") +
              std::to_string(common) +
              (a.size() > b.size() ? " on are missing)" : " on are extra)"));
}

}  // namespace

std::vector<std::string> named_differences(const BinarySet& files, const BinarySet& compiled,
                                           const BinaryNames& names, size_t limit) {
  Lines lines(limit);
  // A geometry file on one side only is reported as such and not compared further.
  if (files.line_geometry.has_value() != compiled.line_geometry.has_value())
    lines.add(names.line_geometry + (files.line_geometry
                                         ? ": the file is there, the sources give none"
                                         : ": the sources give one, the folder has none"));
  else if (files.line_geometry)
    compare_geometry(*files.line_geometry, *compiled.line_geometry, names.line_geometry, lines);
  compare_service(files.service, compiled.service, names.service, lines);
  compare_cells(files.cells, compiled.cells, names.cells, lines);
  return lines.take();
}

std::vector<std::string> differing_ranges(const BinarySet& files, const BinarySet& compiled,
                                          const BinaryNames& names, size_t limit) {
  Lines lines(limit);
  // Geometry bytes are compared only when both sides have them; a geometry file on one side only
  // is reported by named_differences alone.
  if (files.line_geometry && compiled.line_geometry)
    ranges(*files.line_geometry, *compiled.line_geometry, names.line_geometry, lines);
  ranges(files.service, compiled.service, names.service, lines);
  ranges(files.cells, compiled.cells, names.cells, lines);
  return lines.take();
}

}  // namespace tools::decompile
