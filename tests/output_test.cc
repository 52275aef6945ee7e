/*
 * Checks the bytes the output step writes and the values it stamps into a model. The encoding
 * tests compare encode_line_table, encode_service_table and encode_cell_track with little-endian
 * bytes written out by hand. The competition-code tests build a 25-character window from the train
 * and scenario record texts and check both codes against the support library's computation of the
 * expected window. The output-step tests first run compiler::finish_model on a small hand-built
 * model and then output::write_binary_files into a MemEnv, so the files show the filled reserved
 * slots.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "compiler/finish_model.h"
#include "model/file_names.h"
#include "model/status_codes.h"
#include "output/binary_files.h"
#include "output/competition_codes.h"
#include "output/output_step.h"
#include "platform/mem_env.h"
#include "tests/support/given_scenario.h"

namespace {

using model::Variant;
using platform::MemEnv;
using testing_support::le16;
using testing_support::le32;
using testing_support::plain_code;
using testing_support::weighted_code;

// Folder every output-step test writes into. It exists only inside the MemEnv, and each path built
// by file_path starts with it.
constexpr char kFolder[] = "/scen";

// Each value is cast to char, so 0xFE stays the single byte 0xFE even where char is signed.
std::string bytes(std::initializer_list<int> values) {
  std::string b;
  for (int v : values) b.push_back(static_cast<char>(v));
  return b;
}

// --- Encoding ------------------------------------------------------------------

TEST(LineTableEncoding, ColumnZeroThenColumnOneEachVariantTaggedByteByByte) {
  // An Integer is encoded as a two-byte tag and two value bytes, a Double as a tag and eight
  // bytes, and an Empty as its tag alone.
  model::LineTable table;
  table.column[0] = {Variant::integer(-2), Variant::real(1.5), Variant{}};
  table.column[1] = {Variant::integer(1), Variant{}, Variant::real(-2.0)};
  const std::string expected =
      bytes({0x02, 0x00, 0xFE, 0xFF}) +                                      // Integer -2
      bytes({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}) +  // Double 1.5
      bytes({0x00, 0x00}) +                                                  // Empty
      bytes({0x02, 0x00, 0x01, 0x00}) +                                      // Integer 1
      bytes({0x00, 0x00}) +                                                  // Empty
      bytes({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0});   // Double -2
  // The whole of column 0 comes before column 1, so the Empty of column 1, row 1 is the fifth
  // value in the expected bytes.
  EXPECT_EQ(output::encode_line_table(table), expected);
}

// The file is written in pieces; a plan of many pieces, with every tag and a
// value straddling each piece boundary somewhere, must give the same bytes.
TEST(LineTableEncoding, WrittenInPiecesGivesTheSameBytes) {
  model::LineTable table;
  // The loop runs to last_row() inclusive instead of assuming it equals the allocated count.
  table.allocate(30000);
  for (int32_t m = 0; m <= table.last_row(); ++m) {
    for (int col = 0; col < 2; ++col) {
      // Rows with m % 7 == 3 stay Empty in both columns. Of the other rows, multiples of 5 get
      // Integers and the rest get Doubles, so all three kinds recur throughout the table.
      if (m % 7 == 3) continue;  // Empty
      // For m up to 30000, m - 15000 stays within -15000..15000 and so fits int16_t. For example,
      // m = 20 gives Integer -14980, and m = 21 gives Double 2.1 in column 0 and 1.1 in column 1.
      table.at(m, col) = m % 5 == 0 ? model::Variant::integer(static_cast<int16_t>(m - 15000))
                                    : model::Variant::real(m * 0.1 - col);
    }
  }
  platform::MemEnv env;
  std::unique_ptr<platform::WritableFile> file;
  // A null Status means success, so each ASSERT_FALSE requires the step to report no error before
  // the bytes are compared.
  ASSERT_FALSE(env.new_writable_file("/plan", &file));
  ASSERT_FALSE(output::write_line_table(table, *file));
  ASSERT_FALSE(file->close());
  const std::string whole = output::encode_line_table(table);
  // Guards the test itself: the encoding must be larger than 4 × 65536 = 262144 bytes, or the
  // comparison would not span many pieces.
  EXPECT_GT(whole.size(), 4u * 65536);
  EXPECT_EQ(env.files().at("/plan"), whole);
}

// Only record 3 is filled. Every other record encodes as 34 zero bytes, because an empty text adds
// no bytes.
TEST(ServiceTableEncoding, RecordTakes34BytesPlusItsTextInFieldOrder) {
  std::array<model::ServiceRecord, model::kServiceRecords> table;
  model::ServiceRecord& r = table[3];
  r.kind = 0x11;
  r.start_m = 0x01020304;
  r.end_m = -2;
  r.position_m = 35000;
  r.flag_a = 0x22;
  r.text = "Citt\xC3\xA0\xE2\x82\xAC";  // "Città€": two letters outside ASCII, one byte each
  r.word_a = 0x0102;
  r.word_b = -1;
  r.word_c = 3;
  r.word_d = 4;
  r.word_e = 0x7FFF;
  r.byte_a = 0xA1;
  r.byte_b = 0xB2;
  r.byte_c = 0xC3;
  r.byte_d = 0xD4;
  r.time_s = 37800;
  // Layout traced: kind (1 byte), start_m, end_m and position_m (4 each) and flag_a (1) make 14
  // bytes. Then come a two-byte text length and the text. Then come word_a to word_e (2 each),
  // byte_a to byte_d (1 each) and time_s (4), 18 bytes more. For example, position_m 35000 is
  // 0x88B8 and time_s 37800 is 0x93A8, both stored little-endian.
  const std::string record =
      bytes({0x11, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xB8, 0x88, 0x00, 0x00, 0x22}) +
      bytes({0x06, 0x00, 'C', 'i', 't', 't', 0xE0, 0x80}) +
      bytes({0x02, 0x01, 0xFF, 0xFF, 0x03, 0x00, 0x04, 0x00, 0xFF, 0x7F}) +
      bytes({0xA1, 0xB2, 0xC3, 0xD4}) + bytes({0xA8, 0x93, 0x00, 0x00});
  // The text counts 6 bytes, not its 9 UTF-8 bytes: à and € are each converted to one Windows-1252
  // byte, and the length prefix counts the converted bytes.
  ASSERT_EQ(record.size(), 34u + 6u);
  // Three empty records come before record 3 and 83 after it, 87 records in all.
  const std::string expected =
      std::string(size_t{3} * 34, '\0') + record + std::string(size_t{87 - 4} * 34, '\0');

  std::string encoded;
  // The result comes back through the pointer, and the returned Status is null on success.
  ASSERT_FALSE(output::encode_service_table(table, &encoded));
  EXPECT_EQ(encoded, expected);
}

TEST(ServiceTableEncoding, TextWithoutAWindows1252CharacterIsAnError) {
  std::array<model::ServiceRecord, model::kServiceRecords> table;
  table[7].text =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";  // "Łódź": Ł and ź have no Windows-1252 byte
  std::string encoded;
  // The conversion fails, and the message must name the index of the offending record.
  platform::Status status = output::encode_service_table(table, &encoded);
  // A set Status means failure.
  ASSERT_TRUE(status);
  EXPECT_NE(status->message().find("service record 7"), std::string::npos) << status->message();
}

// Cell 0 is left all zero, so its 15 bytes are zero. Cell 1 traces the layout: kind (1 byte),
// value_a to value_d (2 each, little-endian), then signal_time, repeat_code, tunnel_type,
// speed_limit, gradient and adhesion at 1 byte each. For example, 160 becomes 0xA0 and 28 becomes
// 0x1C.
TEST(CellTrackEncoding, FifteenLittleEndianBytesPerCellInFieldOrder) {
  std::vector<model::Cell> cells(2);
  model::Cell& c = cells[1];
  c.kind = 1;
  c.value_a = 0x1234;
  c.value_b = -2;
  c.value_c = 258;
  c.value_d = 0x7FFF;
  c.signal_time = 160;
  c.repeat_code = 0x41;
  c.tunnel_type = 2;
  c.speed_limit = 28;
  c.gradient = 97;
  c.adhesion = 100;
  const std::string expected =
      std::string(15, '\0') + bytes({0x01, 0x34, 0x12, 0xFE, 0xFF, 0x02, 0x01, 0xFF, 0x7F, 0xA0,
                                     0x41, 0x02, 0x1C, 0x61, 0x64});
  EXPECT_EQ(output::encode_cell_track(cells), expected);
}

// --- Competition codes ------------------------------------------------------------

struct CodeCase {
  const char* train;
  const char* scenario;     // UTF-8
  std::string_view window;  // the expected window, written out by hand
  // gtest prints a failing parameter with this, showing the two input texts instead of the
  // struct's raw bytes.
  friend void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << '"' << c.train << "\" + \"" << c.scenario << '"';
  }
};

class CompetitionCodes : public ::testing::TestWithParam<CodeCase> {};

// code_window reads the train and scenario record texts, not m.train_number or m.scenario_name.
// Each code is then computed from the window alone, so it can be compared with the support
// function applied to the expected window.
TEST_P(CompetitionCodes, SumOverTheWindowOfTrainNameAndSalt) {
  const CodeCase& c = GetParam();
  model::Scenario m;
  // The model is otherwise default-constructed; only the two record texts matter to code_window.
  m.service_table[model::kTrainRecord].text = c.train;
  m.service_table[model::kScenarioRecord].text = c.scenario;
  std::string window;
  ASSERT_FALSE(output::code_window(m, &window));
  EXPECT_EQ(window, c.window);
  EXPECT_EQ(output::plain_competition_code(window), plain_code(c.window));
  EXPECT_EQ(output::weighted_competition_code(window), weighted_code(c.window));
}

// The window is the train text followed by the lowercased scenario text, cut to 25 characters or
// filled out from the salt. "3291" + "Ab" gives 4 characters, followed by the salt's first 21, and
// two empty texts give the salt's first 25. The cases are named case0 to case7 because the texts
// would not make valid test names.
INSTANTIATE_TEST_SUITE_P(
    Windows, CompetitionCodes,
    ::testing::Values(
        // The given scenario: 28 characters, the salt does not enter.
        CodeCase{"3291", "Fiumicino Aeroporto_Roma", "3291fiumicino aeroporto_r"},
        // Upper case gives the codes of lower case, also for Windows-1252 letters.
        CodeCase{"3291", "FIUMICINO AEROPORTO_ROMA", "3291fiumicino aeroporto_r"},
        CodeCase{"3291", "fiumicino aeroporto_roma", "3291fiumicino aeroporto_r"},
        CodeCase{"3291", "\xC3\x80\xC3\x89\xC5\xA0 \xC3\xA0\xC3\xA9\xC5\xA1",  // "ÀÉŠ àéš"
                 "3291\xE0\xE9\x9A \xE0\xE9\x9Appqqrrssttuuvv"},
        // Exactly 25 characters: still no salt, the same codes as the given name.
        CodeCase{"3291", "Fiumicino Aeroporto_R", "3291fiumicino aeroporto_r"},
        // 24 characters: the salt's first letter enters.
        CodeCase{"3291", "Fiumicino Aeroporto_", "3291fiumicino aeroporto_p"},
        // A short name: most of the window is salt.
        CodeCase{"12", "Ab", "12abppqqrrssttuuvvzzaabbc"},
        CodeCase{"", "", "ppqqrrssttuuvvzzaabbccdde"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Ł and ź have no Windows-1252 byte, so code_window returns an error Status instead of a window.
TEST(CompetitionCodesOfAModel, TextWithoutAWindows1252CharacterIsAnError) {
  model::Scenario m;
  m.service_table[model::kTrainRecord].text = "3291";
  m.service_table[model::kScenarioRecord].text =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";
  std::string window;
  EXPECT_TRUE(output::code_window(m, &window));
}

// --- The output step ---------------------------------------------------------------

// A small model as the parsers could leave it: the given names, a plan of 21
// metres, 10 cells with a few values, every service record empty but 85 and 86.
model::Scenario hand_built_model() {
  // Gives the scenario and train record texts and the model's name fields the same values, so file
  // names and codes agree.
  model::Scenario m;
  m.scenario_name = "Fiumicino Aeroporto_Roma";
  m.train_number = "3291";
  m.service_table[model::kScenarioRecord].text = m.scenario_name;
  m.service_table[model::kTrainRecord].text = m.train_number;
  // allocate(line_span) with line_span 20 gives the 21 metres 0 to 20.
  m.line_span = 20;
  m.cell_last = 9;
  m.cell_track.assign(10, model::Cell{});
  m.line_table.allocate(m.line_span);
  m.line_table.at(0, 0) = Variant::integer(0);
  m.line_table.at(1, 0) = Variant::integer(0);
  m.line_table.at(0, 1) = Variant::integer(0);
  m.line_table.at(1, 1) = Variant::integer(1);
  // Rows 2 to 18 get Doubles in both columns. Rows 19 and 20 are never set and stay Empty.
  for (int32_t row = 2; row <= m.line_span - 2; ++row) {
    m.line_table.at(row, 0) = Variant::real(-0.001 * row);
    m.line_table.at(row, 1) = Variant::real(row);
  }
  // Cell 3 is a signal so that its kind byte can be checked in the cell file.
  m.cell(3).kind = model::kind::kSignal;
  m.cell(3).value_a = 42;
  for (model::Cell& c : m.cell_track) c.gradient = 100;
  return m;
}

// A fresh model is built on each call because file_path takes the names from a model.
std::string path_of(model::FileKind kind) {
  model::Scenario m = hand_built_model();
  return model::file_path(kFolder, kind, m);
}

// The three kinds that write_binary_files produces.
const model::FileKind kBinaries[] = {model::FileKind::kLineGeometry, model::FileKind::kService,
                                     model::FileKind::kCells};

// The files of an earlier run, longer than the new ones.
std::map<std::string, std::string> old_files() {
  // Each old file holds over 100000 bytes, far longer than any new file here; the largest, the
  // service file, is 2986 bytes.
  std::map<std::string, std::string> files;
  for (model::FileKind kind : kBinaries)
    files[path_of(kind)] = "old " + path_of(kind) + std::string(100000, 'x');
  return files;
}

// The finished model, written: what a compile job does with a model that
// passed the reserved-slot checks.
platform::Status finish_and_write(model::Scenario& m, MemEnv& env) {
  // finish_model returns 0 when every reserved slot is free, and fills the slots. Because it runs
  // first, the written files carry the filled values.
  EXPECT_EQ(compiler::finish_model(m), 0);
  bool in_place = false;
  platform::Status failure = output::write_binary_files(m, env, kFolder, &in_place);
  // in_place must be true exactly when writing succeeded.
  EXPECT_EQ(in_place, !failure);
  return failure;
}

TEST(OutputStep, StampsTheFixedValuesAndCodesAndWritesTheThreeFiles) {
  MemEnv env;
  model::Scenario m = hand_built_model();
  platform::Status failure = finish_and_write(m, env);
  ASSERT_FALSE(failure) << failure->message();

  // Slot A receives fixed values (record 85 word_a and cell 1 value_a). Slot B receives the codes:
  // the weighted code goes to record 85 time_s and the plain code to cell 1 value_b.
  EXPECT_EQ(m.service_table[85].word_a, 610);
  EXPECT_EQ(m.service_table[85].time_s, testing_support::kGivenWeightedCode);
  EXPECT_EQ(m.cell(1).value_a, 5121);
  EXPECT_EQ(m.cell(1).value_b, testing_support::kGivenPlainCode);

  ASSERT_EQ(env.files().size(), 3u);
  const std::string& service = env.files().at(path_of(model::FileKind::kService));
  // Every record empty but 85 and 86, which hold the 24-character name and the
  // 4-character train number.
  ASSERT_EQ(service.size(), 2986u);
  // Record 85's text starts at +16, after 14 bytes and the length. word_a is at +16+24 = +40 and
  // time_s at +40+10+4 = +54. Record 86 starts at +34+24 = +58, with its text again at +16.
  const size_t r85 = size_t{85} * 34;
  EXPECT_EQ(service.substr(r85 + 16, 24), "Fiumicino Aeroporto_Roma");
  EXPECT_EQ(le16(service, r85 + 40), 610);
  EXPECT_EQ(le32(service, r85 + 54), testing_support::kGivenWeightedCode);
  EXPECT_EQ(service.substr(r85 + 58 + 16, 4), "3291");

  const std::string& cells = env.files().at(path_of(model::FileKind::kCells));
  ASSERT_EQ(cells.size(), 10u * 15u);
  // Cell 1 starts at byte 15, with value_a at +1 and value_b at +3.
  EXPECT_EQ(le16(cells, 15 + 1), 5121);
  EXPECT_EQ(le16(cells, 15 + 3), testing_support::kGivenPlainCode);
  // Cell 3's first byte is its kind, set to kSignal by hand_built_model.
  EXPECT_EQ(cells[size_t{3} * 15], 1);

  // Metres 0 and 1 as Integers, 2 to 18 as Doubles, 19 and 20 Empty.
  const std::string& geometry = env.files().at(path_of(model::FileKind::kLineGeometry));
  // Each column has 2 Integers at 4 bytes, 17 Doubles at 10 bytes and 2 Empties at 2 bytes, 182
  // bytes in all, so 364 for both columns.
  EXPECT_EQ(geometry.size(), 2u * (2 * 4 + 17 * 10 + 2 * 2));
}

struct SlotCase {
  const char* name;
  std::function<void(model::Scenario&)> fill;
  int32_t code;
  friend void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }
};

class ReservedSlots : public ::testing::TestWithParam<SlotCase> {};

// (That the job then writes nothing is the installer's own test.)
TEST_P(ReservedSlots, AUsedSlotIsRefusedWithItsCode) {
  model::Scenario m = hand_built_model();
  GetParam().fill(m);
  EXPECT_EQ(compiler::finish_model(m), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ReservedSlots,
    ::testing::Values(SlotCase{"record85_word_a",
                               [](model::Scenario& m) { m.service_table[85].word_a = 1; },
                               model::status::kReservedSlotA},
                      SlotCase{"cell1_value_a", [](model::Scenario& m) { m.cell(1).value_a = -1; },
                               model::status::kReservedSlotA},
                      SlotCase{"record85_time_s",
                               [](model::Scenario& m) { m.service_table[85].time_s = 5; },
                               model::status::kReservedSlotB},
                      SlotCase{"cell1_value_b", [](model::Scenario& m) { m.cell(1).value_b = 7; },
                               model::status::kReservedSlotB},
                      SlotCase{"both_slots_first_check_wins",
                               [](model::Scenario& m) {
                                 m.cell(1).value_a = 2828;
                                 m.cell(1).value_b = 3030;
                               },
                               model::status::kReservedSlotA}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty LineTable means no plan, and write_binary_files still succeeds. The loop checks that
// the geometry file is neither created nor removed, while the service and cell files are written
// either way.
TEST(OutputStep, WithoutLineFileLeavesTheGeometryFileAlone) {
  for (bool old_geometry : {false, true}) {
    SCOPED_TRACE(old_geometry ? "old geometry file" : "no geometry file");
    MemEnv env;
    const std::string geometry = path_of(model::FileKind::kLineGeometry);
    if (old_geometry) env.files()[geometry] = "geometry of an earlier run";
    model::Scenario m = hand_built_model();
    // A default LineTable takes the place of the plan hand_built_model allocated.
    m.line_table = model::LineTable{};  // no plan was built
    ASSERT_FALSE(finish_and_write(m, env));
    EXPECT_EQ(env.files().count(geometry), old_geometry ? 1u : 0u);
    if (old_geometry) {
      EXPECT_EQ(env.files().at(geometry), "geometry of an earlier run");
    }
    EXPECT_EQ(env.files().count(path_of(model::FileKind::kService)), 1u);
    EXPECT_EQ(env.files().count(path_of(model::FileKind::kCells)), 1u);
    EXPECT_EQ(env.files().size(), old_geometry ? 3u : 2u);
  }
}

// A first run into an empty MemEnv gives the reference files. A second run over longer old files
// must give the identical map, so no old tail survives past the new length.
TEST(OutputStep, LongerFilesOfAnEarlierRunHoldOnlyTheNewContent) {
  MemEnv fresh;
  model::Scenario m = hand_built_model();
  ASSERT_FALSE(finish_and_write(m, fresh));

  MemEnv env;
  env.files() = old_files();
  model::Scenario again = hand_built_model();
  ASSERT_FALSE(finish_and_write(again, env));
  EXPECT_EQ(env.files(), fresh.files());
  // cell_last 9 gives 10 cells of 15 bytes, 150 bytes in all.
  EXPECT_EQ(env.files().at(path_of(model::FileKind::kCells)).size(),
            static_cast<size_t>(again.cell_last + 1) * 15);
}

}  // namespace
