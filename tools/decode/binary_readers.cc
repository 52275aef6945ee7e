/*
 * Decodes the three binary file kinds back into model values. Line geometry is read as tagged
 * little-endian values split into two columns. Service files are read as a fixed count of records,
 * each with head fields, a length-prefixed CP1252 text and tail fields. Cell files are read as
 * fixed-size records. A Bytes cursor walks the data, and each reader checks has() before take().
 * Each reader returns an empty string on success, or a message naming the byte or record where the
 * data stops fitting the kind.
 */
#include "tools/decode/binary_readers.h"

#include <cmath>

#include "model/file_names.h"
#include "output/binary_files.h"
#include "output/coding.h"
#include "output/record_layout.h"
#include "platform/cp1252.h"

namespace tools::decode {
namespace {

// A cursor over the bytes that knows how many are left.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  // The unsigned subtraction here, and in left(), relies on pos_ never passing the end. That holds
  // only while callers check has(n) before take(n) or take_text(n).
  bool has(size_t n) const { return data_.size() - pos_ >= n; }
  size_t left() const { return data_.size() - pos_; }
  size_t pos() const { return pos_; }
  // take does no bounds check of its own; it returns a pointer to the current byte and moves past
  // n bytes.
  const unsigned char* take(size_t n) {
    auto p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += n;
    return p;
  }
  std::string_view take_text(size_t n) {
    std::string_view s = data_.substr(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

}  // namespace

size_t largest_file(BinaryKind kind) {
  switch (kind) {
    case BinaryKind::kLineGeometry:
      return kLargestLineGeometryBytes;
    case BinaryKind::kService:
      return kLargestServiceBytes;
    case BinaryKind::kCells:
      return kLargestCellBytes;
  }
  // Reached only for a value outside the enum's three cases.
  return 0;
}

// `kind` is left untouched when the name is not a binary file name. Any binary kind other than
// line geometry or service maps to cells.
bool kind_from_name(std::string_view name, BinaryKind* kind) {
  const std::optional<model::FileKind> file = model::binary_kind(name);
  if (!file) return false;
  *kind = *file == model::FileKind::kLineGeometry ? BinaryKind::kLineGeometry
          : *file == model::FileKind::kService    ? BinaryKind::kService
                                                  : BinaryKind::kCells;
  return true;
}

std::string read_line_geometry(std::string_view data, model::LineTable* table) {
  std::vector<model::Variant> values;
  Bytes in(data);
  // Each value is a 2-byte tag followed by its payload: nothing for Empty, 2 bytes for Integer, 8
  // for Double.
  while (in.left() > 0) {
    if (!in.has(2)) return "a value is cut short at byte " + std::to_string(in.pos());
    uint16_t tag = output::get_u16_le(in.take(2));
    if (tag == model::Variant::kEmpty) {
      values.push_back({});
    } else if (tag == model::Variant::kInteger) {
      if (!in.has(2)) return "an Integer is cut short at byte " + std::to_string(in.pos());
      values.push_back(model::Variant::integer(output::get_i16_le(in.take(2))));
    } else if (tag == model::Variant::kDouble) {
      if (!in.has(8)) return "a Double is cut short at byte " + std::to_string(in.pos());
      const double value = output::get_f64_le(in.take(8));
      // A plan point the simulator could not place: the file is damaged.
      if (!std::isfinite(value))
        return std::string("the Double at byte ") + std::to_string(in.pos() - 10) + " is " +
               (std::isnan(value) ? "not a number" : "infinite") + " (not a line geometry file)";
      values.push_back(model::Variant::real(value));
    } else {
      return "unknown value tag " + std::to_string(tag) + " at byte " +
             std::to_string(in.pos() - 2) + " (not a line geometry file)";
    }
  }
  // The values hold two equal columns back to back. Six values give rows = 3, with values 0 to 2
  // in column 0 and values 3 to 5 in column 1. An empty or odd count is rejected.
  if (values.empty() || values.size() % 2 != 0)
    return "the file holds " + std::to_string(values.size()) +
           " values, not two equal columns (not a line geometry file)";
  size_t rows = values.size() / 2;
  table->column[0].assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rows));
  table->column[1].assign(values.begin() + static_cast<std::ptrdiff_t>(rows), values.end());
  return {};
}

std::string read_service(std::string_view data,
                         std::array<model::ServiceRecord, model::kServiceRecords>* table) {
  Bytes in(data);
  // Exactly kServiceRecords records are read, in order. The head and the text length are checked
  // together before either is taken.
  for (int i = 0; i < model::kServiceRecords; ++i) {
    model::ServiceRecord& r = (*table)[static_cast<size_t>(i)];
    auto cut = [&] { return "record " + std::to_string(i) + " is cut short (not a service file)"; };
    if (!in.has(output::kServiceHeadBytes + output::kServiceTextLengthBytes)) return cut();
    output::get_fields(output::kServiceHeadFields, in.take(output::kServiceHeadBytes), &r);
    uint16_t length = output::get_u16_le(in.take(output::kServiceTextLengthBytes));
    // The text length comes from the file, so it can be up to 65535. It is checked together with
    // the tail before the text is taken.
    if (!in.has(length + output::kServiceTailBytes)) return cut();
    // Converts the CP1252 text into r.text; a failed conversion is reported with the record's
    // index.
    if (platform::Status s = platform::from_cp1252(in.take_text(length), &r.text))
      return "the text of record " + std::to_string(i) + ": " + s->message();
    output::get_fields(output::kServiceTailFields, in.take(output::kServiceTailBytes), &r);
  }
  // Bytes left after the last record mean the data is not a service file.
  if (in.left() != 0)
    return std::to_string(in.left()) + " bytes follow the 87 records (not a service file)";
  return {};
}

std::string read_cells(std::string_view data, std::vector<model::Cell>* cells) {
  // The size must be a positive multiple of kCellBytes. For example, 30 bytes give 2 cells, while
  // 31 or 0 bytes are rejected.
  if (data.empty() || data.size() % output::kCellBytes != 0)
    return "the size " + std::to_string(data.size()) + " is not a whole number of 15-byte cells" +
           " (not a cell file)";
  Bytes in(data);
  // Sizes the vector first; the size check above ensures that every take below stays within the
  // data.
  cells->assign(data.size() / output::kCellBytes, {});
  for (model::Cell& c : *cells)
    output::get_fields(output::kCellFields, in.take(output::kCellBytes), &c);
  return {};
}

}  // namespace tools::decode
