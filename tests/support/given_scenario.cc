/*
 * Figures and checks for the compile of the built-in scenario: the service file's size, the two
 * competition codes summed over a 25-byte window, little-endian field readers, and expectations on
 * the geometry, service and cell files. Each expect_ function first asserts the file's size, which
 * returns early on a mismatch, so the fixed offsets read afterwards stay inside the bytes. Fields
 * are found by offsets built from record and row sizes, then decoded with le16, le32 and
 * le_double.
 */
#include "tests/support/given_scenario.h"

#include <gtest/gtest.h>

#include <cstring>

namespace testing_support {
namespace {

// The texts that the sources put into the service table: station names
// (records 1 to 9) and name board texts (records 80 down to 70).
constexpr std::string_view kServiceTexts[] = {
    "FIUMICINO AEROPORTO",
    "PONTE GALERIA",
    "MURATELLA",
    "MAGLIANA",
    "VILLA BONELLI",
    "ROMA TRASTEVERE",
    "ROMA OSTIENSE",
    "ROMA TUSCOLANA",
    "ROMA TERMINI",
    "(SOTTOVIA    )(AUTOSTRADALE)",
    "(SOTTOVIA )(MURATELLA)",
    "(SOTTOVIA )(PORTUENSE)",
    "(SOTTOVIA        )(RACCORDO ANULARE)",
    "(SOTTOVIA)(MAGLIANA)",
    "(PONTE SU    )(FIUME TEVERE)",
    "(SOTTOVIA)(COLOMBO )",
    "(SOTTOVIA)(LATINA  )",
    "(SOTTOVIA)(SIRIA   )",
    "(SOTTOVIA)(ACQUI   )",
    "(SOTTOVIA)(APPIA   )",
};

// Total length of all twenty texts. Each of them is stored ahead of record 85, so they shift its
// offset.
size_t texts_before_record_85() {
  size_t n = 0;
  for (std::string_view text : kServiceTexts) n += text.size();
  return n;
}

}  // namespace

// 87 records of 34 bytes each (2958 bytes), plus the scenario name and train number texts, plus
// all the service texts.
size_t given_service_bytes() {
  return size_t{87} * 34 + std::strlen(kGivenScenario) + std::strlen(kGivenTrain) +
         texts_before_record_85();
}

// Bytes are read as unsigned, so a byte above 127 adds 128 to 255 rather than a negative value.
// The window must hold at least 25 bytes, because operator[] does not check bounds.
int32_t plain_code(std::string_view window) {
  int32_t sum = 0;
  for (size_t i = 0; i < 25; ++i) sum += static_cast<unsigned char>(window[i]);
  return sum;
}

// Byte i is weighted by i + 1, so the weights run from 1 to 25.
int32_t weighted_code(std::string_view window) {
  int32_t sum = 0;
  for (size_t i = 0; i < 25; ++i) sum += static_cast<unsigned char>(window[i]) * int32_t(i + 1);
  return sum;
}

// Sign-extends the result: bytes FF FF give -1. at() throws if a byte lies past the end.
int32_t le16(const std::string& b, size_t at) {
  return static_cast<int16_t>(static_cast<unsigned char>(b.at(at)) |
                              static_cast<unsigned char>(b.at(at + 1)) << 8);
}

// Assembled unsigned, then cast, so a set top bit gives a negative value.
int32_t le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t{static_cast<unsigned char>(b.at(at + i))} << (8 * i);
  return static_cast<int32_t>(v);
}

// The eight bytes form the bit pattern, and memcpy reinterprets it as a double.
double le_double(const std::string& b, size_t at) {
  uint64_t bits = 0;
  for (size_t i = 0; i < 8; ++i)
    bits |= uint64_t{static_cast<unsigned char>(b.at(at + i))} << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Each column starts with two 4-byte Integer entries, then one 10-byte entry per metre from 2 on:
// a 2-byte field, then an 8-byte double. Metre 651 is therefore at 8 + 649 * 10 = 6498.
void expect_given_geometry(const std::string& g) {
  ASSERT_EQ(g.size(), kGivenGeometryBytes);
  const size_t col1 = kGivenGeometryColumnBytes;
  // Metres 0 and 1 are the Integer points (0, 0) and (0, 1).
  EXPECT_EQ(g.substr(0, 8), std::string("\x02\x00\x00\x00\x02\x00\x00\x00", 8));
  EXPECT_EQ(g.substr(col1, 8), std::string("\x02\x00\x00\x00\x02\x00\x01\x00", 8));
  // Metre 651, the first step of the left curve at 650: (-0.003, 651), exactly.
  const size_t row651 = 8 + (651 - 2) * 10;
  EXPECT_EQ(le16(g, row651), 5);
  EXPECT_EQ(le_double(g, row651 + 2), -0.003);
  EXPECT_EQ(le_double(g, col1 + row651 + 2), 651.0);
  // Metre 41998, the last computed point, and the two Empty metres after it.
  const size_t row41998 = 8 + (41998 - 2) * 10;
  EXPECT_NEAR(le_double(g, row41998 + 2), -35429.54, 0.01);
  EXPECT_NEAR(le_double(g, col1 + row41998 + 2), 12397.71, 0.01);
  // The last 4 bytes of each column are the two 2-byte Empty entries, all zero.
  EXPECT_EQ(g.substr(col1 - 4, 4), std::string(4, '\0'));
  EXPECT_EQ(g.substr(g.size() - 4), std::string(4, '\0'));
}

void expect_given_service(const std::string& s) {
  ASSERT_EQ(s.size(), given_service_bytes());
  const size_t r85 = size_t{85} * 34 + texts_before_record_85();
  EXPECT_EQ(le16(s, r85 + 14), 24);
  EXPECT_EQ(s.substr(r85 + 16, 24), kGivenScenario);
  EXPECT_EQ(le16(s, r85 + 40), 610);                 // word_a
  EXPECT_EQ(le32(s, r85 + 54), kGivenWeightedCode);  // time_s
  // Record 86 starts 34 + 24 bytes after record 85, because the 24-byte scenario name follows
  // record 85. In both records the text's length is at +14 and the text itself at +16.
  const size_t r86 = r85 + 34 + 24;
  EXPECT_EQ(le16(s, r86 + 14), 4);
  EXPECT_EQ(s.substr(r86 + 16, 4), kGivenTrain);
}

// Cells are 15 bytes each, and cell n starts at n * 15. Its first byte is the kind, with value_a
// at +1 and value_b at +3.
void expect_given_cells(const std::string& c) {
  ASSERT_EQ(c.size(), kGivenCellBytes);
  EXPECT_EQ(le16(c, 15 + 1), 5121);             // cell 1 value_a
  EXPECT_EQ(le16(c, 15 + 3), kGivenPlainCode);  // cell 1 value_b
  // The first station's marker: cell 5, kind 10, value_a 1.
  EXPECT_EQ(c[size_t{5} * 15], 10);
  EXPECT_EQ(le16(c, 5 * 15 + 1), 1);
}

}  // namespace testing_support
