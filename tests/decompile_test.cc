// The decompile: sources back from the binary files, whose compile gives
// the same files byte for byte, and a refusal that names what cannot be.
#include "tools/decompile/decompile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "builtin_texts/writers.h"
#include "compiler/compile.h"
#include "model/file_names.h"
#include "output/record_layout.h"
#include "platform/mem_env.h"
#include "tests/support/given_scenario.h"
#include "tests/support/scenario_sources.h"
#include "tests/support/tool_folder.h"
#include "tools/cli/binary_model.h"
#include "tools/cli/exit_status.h"
#include "tools/decode/binary_readers.h"
#include "tools/plot/plot.h"

namespace {

using testing_support::kGivenScenario;
using testing_support::kGivenTrain;
using testing_support::source_text;
using tools::decompile::BinarySet;

std::vector<std::string> given_line() { return testing_support::given_line_source(); }
std::vector<std::string> given_train() { return testing_support::given_train_source(); }

compiler::CompileResult compile_texts(const std::string& line, const std::string& train,
                                      bool plan) {
  compiler::Sources sources;
  sources.scenario_name = kGivenScenario;
  sources.train_number = kGivenTrain;
  sources.line_source_path = "line";
  sources.train_source_path = "train";
  sources.line = compiler::text_source(line, model::FileKind::kLineSource);
  sources.train = compiler::text_source(train, model::FileKind::kTrainSource);
  compiler::CompileOptions options;
  options.build_line_file = plan;
  return compiler::compile_sources(std::move(sources), options);
}

BinarySet files_of(const compiler::CompileResult& compiled, bool plan) {
  return *tools::decompile::encode_files(compiled.model, plan);
}

tools::decompile::Result decompile(const BinarySet& files) {
  return tools::decompile::decompile({kGivenScenario, kGivenTrain, files});
}

std::string listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// compile(decompile(compile(S))) == compile(S), byte for byte; the
// decompile must also say so. Returns the result for further checks.
tools::decompile::Result expect_round_trip(const std::string& line, const std::string& train,
                                           bool plan = true) {
  const compiler::CompileResult original = compile_texts(line, train, plan);
  EXPECT_TRUE(original.writable()) << "status " << original.status;
  if (!original.writable()) return {};
  const BinarySet files = files_of(original, plan);
  tools::decompile::Result result = decompile(files);
  EXPECT_TRUE(result.exact()) << result.failure << listed(result.unreproducible);
  const compiler::CompileResult again =
      compile_texts(result.line_source, result.train_source, plan);
  EXPECT_TRUE(again.writable());
  if (!again.writable()) return result;
  const BinarySet recompiled = files_of(again, plan);
  EXPECT_TRUE(recompiled.line_geometry == files.line_geometry);
  EXPECT_EQ(recompiled.service, files.service);
  EXPECT_EQ(recompiled.cells, files.cells);
  // A scenario that compiles without a fault gives sources that do too.
  if (original.status == 0) {
    EXPECT_EQ(again.status, 0);
  }
  return result;
}

std::vector<std::string> inserted_before(std::vector<std::string> lines, std::string_view prefix,
                                         std::string_view line) {
  auto at = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  lines.insert(at, std::string(line));
  return lines;
}

TEST(Decompile, BuiltInScenarioComesBackByteForByte) {
  const tools::decompile::Result result =
      expect_round_trip(source_text(given_line()), source_text(given_train()));
  // In the built-in sources' format: a comment before "[generale]", the
  // sections in their order, the columns aligned.
  EXPECT_EQ(result.line_source.rfind(
                "Recovered by scenarioc decompile from Fiumicino Aeroporto_Roma_linea.dat and "
                "Fiumicino Aeroporto_Roma_3291.sim and Fiumicino Aeroporto_Roma_3291.dat\r\n",
                0),
            0u);
  EXPECT_NE(result.line_source.find("\r\n[generale]\r\nlunghezza percorso,    35000\r\n"
                                    "progressiva chilometrica tre,    0, 35000, 1\r\n"),
            std::string::npos);
  EXPECT_NE(
      result.line_source.find("[curve]\r\ncurvas6,    650,   300\r\ncurvas2,    950,   100\r\n"),
      std::string::npos);
  EXPECT_NE(
      result.train_source.find(
          "stazione,      0,  11,  600,  1,  0,  0,  4,  1,  0,  2,  1,  1,  1,  10,   7,  0, "
          "FIUMICINO AEROPORTO\r\n"),
      std::string::npos);
  EXPECT_NE(result.train_source.find("[segnali]\r\nsegnale,   1500,  2,  4,  0,  0,  0,  2,  2,  "
                                     "0,  0,    0\r\n"),
            std::string::npos);
  EXPECT_TRUE(result.line_source.ends_with("(SOTTOVIA)(APPIA   )\r\n[fine]\r\n"));
  EXPECT_TRUE(result.train_source.ends_with("[codici]\r\n[fine]\r\n"));
}

TEST(Decompile, BuiltInScenarioWithoutItsPlan) {
  const tools::decompile::Result result =
      expect_round_trip(source_text(given_line()), source_text(given_train()), false);
  EXPECT_EQ(result.line_source.find("curvas"), std::string::npos);
  EXPECT_NE(result.line_source.find("the curves are not known"), std::string::npos);
}

// Each case is a scenario whose binary files keep less than its sources
// said, or keep it in a way that only one order or split of entries gives.
struct Case {
  const char* name;
  std::vector<std::string> line;
  std::vector<std::string> train;
};

std::vector<Case> cases() {
  using testing_support::line_source_with;
  using testing_support::replacing;
  using testing_support::train_source_with;
  return {
      {"tunnel_above_type_10_marks_fillers", line_source_with({"montagna,   2000,  2500,  12"}),
       given_train()},
      // First in the file, so it keeps type 5 beside the tunnel that ends at 7250.
      {"tunnel_close_to_another_keeps_its_type",
       inserted_before(given_line(), "curvas6,  650", "montagna,   7300,  7400,  5"),
       given_train()},
      {"tunnels_side_by_side",
       line_source_with({"montagna,   31000,  31100,  5", "montagna,   31100,  31300,  14"}),
       given_train()},
      // The station at 11000 takes the board's cell (223) afterwards.
      {"name_board_under_a_station_marker",
       line_source_with({"cartello_indicatore,  11100,   (PONTE)(GALERIA)"}), given_train()},
      {"slowdown_markers_and_abbattimento_cells", given_line(),
       train_source_with({"rallentamento, 5000, 60, 800, 1, 1, 0",
                          "rallentamento, 24500, 120, 100, 0, 0, 30", "abbattimento, 8000, 250",
                          "abbattimento, 9500, 0"})},
      {"signal_delays_and_codes_across_a_station", given_line(),
       train_source_with({"segnale, 20000, 2, 4, 0, 0, 0, 2, 2,0,0, 50",
                          "segnale, 24000, 2, 3, 1, 0, 2, 1, 1,1,0, 300",
                          "segnale, 34500, 1, 9, 9, 9, -3, 2, 9,9,9, 0"})},
      {"station_kinds_and_first_station_sixth_number", given_line(),
       replacing(replacing(given_train(), "stazione,       0,",
                           "stazione,       0, 11,  600,  1, 0, 1,  4,1,0,  2,1,1,    1,  10, 7, "
                           "0, FIUMICINO AEROPORTO"),
                 "stazione,   30900,",
                 "stazione,   30900,  7,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, ROMA "
                 "TUSCOLANA")},
      {"progressives_tied_in_their_first_numbers",
       replacing(replacing(replacing(given_line(), "progressiva chilometrica uno",
                                     "progressiva chilometrica uno,    400,    3,    0"),
                           "progressiva chilometrica due",
                           "progressiva chilometrica due,    400,    2,    1"),
                 "progressiva chilometrica tre",
                 "progressiva chilometrica tre,    9000,    1,    0"),
       given_train()},
      {"repetition_code_9",
       replacing(given_line(), "ripetizione", "ripetizione segnali 9 codici,    100    ,2000"),
       given_train()},
      // The line source stops where a curve has no class digit (103) or a
      // board finds its cell taken (21): the plan ends early, no train.
      {"line_source_stopped_by_a_curve", line_source_with({"curvas7, 20000, 100"}), given_train()},
      {"line_source_stopped_by_a_board",
       line_source_with({"indicatori_vmax,  7150,  80,  80,  90,  0,  80,  80,  90,  0"}),
       given_train()},
      // The train source stops inside a station entry (a field that is no
      // number, 25): the station's first numbers are stored, the profiles'
      // last cells are never filled.
      {"train_source_stopped_inside_a_station", given_line(),
       train_source_with({"stazione,   31500, 12,  500,  1, 0, 0,  1,1,0,  4,1,x"})},
      {"train_source_stopped_inside_a_signal", given_line(),
       train_source_with({"segnale,   31000,   2, 4, 0,  0, 0, x"})},
      // It stops in its general part (3): no plan begun, no feature.
      {"line_source_stopped_in_its_general_part",
       replacing(given_line(), "ripetizione", "ripetizione segnali 4 codici,    125    ,0"),
       given_train()},
  };
}

class DecompileCase : public testing::TestWithParam<Case> {};

TEST_P(DecompileCase, ComesBackByteForByte) {
  expect_round_trip(source_text(GetParam().line), source_text(GetParam().train));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DecompileCase, testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A mutation of a source as an author's slip would make one: a line lost or
// doubled, a digit changed, a character lost, a line in capitals.
std::string mutated(const std::vector<std::string>& source, std::mt19937& random) {
  std::vector<std::string> lines = source;
  for (unsigned n = 1 + random() % 3; n > 0 && !lines.empty(); --n) {
    const size_t i = random() % lines.size();
    std::string& line = lines[i];
    switch (random() % 5) {
      case 0:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      case 1:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), line);
        break;
      case 2:
        for (size_t k = random() % (line.size() + 1); k < line.size(); ++k)
          if (std::isdigit(static_cast<unsigned char>(line[k]))) {
            line[k] = "0123456789-"[random() % 11];
            break;
          }
        break;
      case 3:
        if (!line.empty()) line.erase(random() % line.size(), 1);
        break;
      default:
        for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return source_text(lines);
}

// The property over many scenarios: every one whose compile writes binary
// files comes back byte for byte.
TEST(Decompile, MutatedScenariosComeBackByteForByte) {
  std::mt19937 random(29);
  int written = 0;
  for (int n = 0; n < 150; ++n) {
    const std::string line = mutated(given_line(), random);
    const std::string train =
        random() % 2 ? mutated(given_train(), random) : source_text(given_train());
    const compiler::CompileResult original = compile_texts(line, train, true);
    if (!original.writable()) continue;
    ++written;
    const BinarySet files = files_of(original, true);
    const tools::decompile::Result result = decompile(files);
    ASSERT_TRUE(result.exact()) << "case " << n << " (status " << original.status << "):\n"
                                << line << train << result.failure << listed(result.unreproducible);
    const compiler::CompileResult again =
        compile_texts(result.line_source, result.train_source, true);
    ASSERT_TRUE(again.writable()) << "case " << n;
    const BinarySet recompiled = files_of(again, true);
    EXPECT_TRUE(recompiled.line_geometry == files.line_geometry &&
                recompiled.service == files.service && recompiled.cells == files.cells)
        << "case " << n << ":\n"
        << line << train;
  }
  EXPECT_GT(written, 100);
}

// What plot draws, without the hover texts: drawn from sources, each object
// also names its entry and file:line in a <title>, which the binary files
// cannot give.
std::string drawing(std::string svg) {
  for (size_t at = svg.find("<title>"); at != std::string::npos; at = svg.find("<title>", at))
    svg.erase(at, svg.find("</title>", at) + 8 - at);
  return svg;
}

// plot of a folder that holds only the three binary files.
std::string drawn_from_files(const BinarySet& files) {
  platform::MemEnv env;
  const tools::cli::ScenarioArgs args{"/scenario", kGivenScenario, kGivenTrain};
  const auto path = [&](model::FileKind kind) {
    return model::file_path(args.folder, kind, args.scenario, args.train);
  };
  if (files.line_geometry) env.files()[path(model::FileKind::kLineGeometry)] = *files.line_geometry;
  env.files()[path(model::FileKind::kService)] = files.service;
  env.files()[path(model::FileKind::kCells)] = files.cells;
  model::Scenario from_files;
  const std::string problem = tools::cli::load_binary_files(env, args, &from_files);
  EXPECT_EQ(problem, "");
  return tools::plot::plot_svg(from_files);
}

// The views agree: plot draws from the decompiled sources what it draws from
// the binary files, and check of those sources (every fault) finds an error
// only when the files record that their compile stopped. The files keep no
// status code: a compile that stopped comes back as one that stops at the
// same place, and its picture has the banner that the status adds.
void expect_views_agree(const std::string& line, const std::string& train, int n) {
  const compiler::CompileResult original = compile_texts(line, train, true);
  if (!original.writable()) return;
  const BinarySet files = files_of(original, true);
  const tools::decompile::Result result = decompile(files);
  ASSERT_TRUE(result.exact()) << "case " << n;
  compiler::Sources sources;
  sources.scenario_name = kGivenScenario;
  sources.train_number = kGivenTrain;
  sources.line_source_path = "line";
  sources.train_source_path = "train";
  sources.line = compiler::text_source(result.line_source, model::FileKind::kLineSource);
  sources.train = compiler::text_source(result.train_source, model::FileKind::kTrainSource);
  compiler::CompileOptions options;
  options.every_fault = true;
  const compiler::CompileResult checked = compiler::compile_sources(std::move(sources), options);
  const auto errors = std::count_if(checked.diagnostics.begin(), checked.diagnostics.end(),
                                    [](const compiler::Diagnostic& d) {
                                      return d.severity == compiler::Diagnostic::Severity::kError;
                                    });
  EXPECT_EQ(checked.status != 0, original.status != 0) << "case " << n;
  EXPECT_EQ(errors > 0, original.status != 0) << "case " << n << ": " << errors << " errors";
  const compiler::CompileResult drawn =
      compile_texts(result.line_source, result.train_source, true);
  const std::string from_sources = original.status == 0 ? tools::plot::plot_svg(drawn.model, &drawn)
                                                        : tools::plot::plot_svg(drawn.model);
  EXPECT_TRUE(drawing(from_sources) == drawing(drawn_from_files(files))) << "case " << n << ":\n"
                                                                         << line << train;
}

TEST(Decompile, PlotAndCheckOfTheSourcesAgreeWithTheFiles) {
  expect_views_agree(source_text(given_line()), source_text(given_train()), -1);
  std::mt19937 random(26);
  for (int n = 0; n < 40; ++n) {
    const std::string line = mutated(given_line(), random);
    const std::string train =
        random() % 2 ? mutated(given_train(), random) : source_text(given_train());
    expect_views_agree(line, train, n);
  }
}

BinarySet given_files() {
  return files_of(compile_texts(source_text(given_line()), source_text(given_train()), true), true);
}

void put_u16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// Files edited by hand: each record, field and metre that no source gives
// is named, with both values.
TEST(Decompile, FilesNoSourceGivesAreRefusedFieldByField) {
  BinarySet files = given_files();
  // A signal's repeat code in cell 29 that its signal does not write, and
  // the plain code in cell 1 changed.
  files.cells[29 * output::kCellBytes + 10] = 99;
  put_u16(files.cells, 1 * output::kCellBytes + 3, 1234);
  const tools::decompile::Result result = decompile(files);
  ASSERT_TRUE(result.failure.empty());
  ASSERT_FALSE(result.exact());
  EXPECT_EQ(listed(result.unreproducible),
            "Fiumicino Aeroporto_Roma_3291.dat: cell 1 value_b: the file holds 1234, the "
            "sources give 2398\n"
            "Fiumicino Aeroporto_Roma_3291.dat: cell 29 repeat_code: the file holds 99, the "
            "sources give 81\n");
  EXPECT_EQ(listed(result.differing_ranges),
            "Fiumicino Aeroporto_Roma_3291.dat: bytes 18 to 19 (of 12615)\n"
            "Fiumicino Aeroporto_Roma_3291.dat: bytes 445 to 445 (of 12615)\n");
  // The nearest sources are there all the same, for --best-effort.
  EXPECT_NE(result.line_source.find("NOT give those files"), std::string::npos);
}

TEST(Decompile, APlanPointNoStepMakesIsNamedByItsMetre) {
  BinarySet files = given_files();
  // Metre 5000 of column 0 one bit off: tag 2 bytes, 10 bytes a Double.
  const size_t at = 2 * 4 + (5000 - 2) * 10 + 2;
  (*files.line_geometry)[at] = static_cast<char>((*files.line_geometry)[at] ^ 1);
  const tools::decompile::Result result = decompile(files);
  ASSERT_FALSE(result.exact());
  ASSERT_FALSE(result.unreproducible.empty());
  EXPECT_EQ(result.unreproducible.front(),
            "line geometry: metre 5000 is made by no straight or curve step from the two metres "
            "before it");
}

TEST(Decompile, DamagedFilesAreRefusedNamingFileAndRecord) {
  const BinarySet given = given_files();
  struct Damage {
    const char* what;
    BinarySet files;
    std::string failure;
  };
  BinarySet cut_service = given;
  cut_service.service.resize(200);
  BinarySet odd_cells = given;
  odd_cells.cells.pop_back();
  BinarySet bad_tag = given;
  put_u16(*bad_tag.line_geometry, 0, 7);
  BinarySet one_cell = given;
  one_cell.cells.resize(output::kCellBytes);
  const Damage damages[] = {
      {"cut service file", cut_service,
       "Fiumicino Aeroporto_Roma_3291.sim: record 4 is cut short (not a service file)"},
      {"cell file of no whole cells", odd_cells,
       "Fiumicino Aeroporto_Roma_3291.dat: the size 12614 is not a whole number of 15-byte "
       "cells (not a cell file)"},
      {"unknown value tag", bad_tag,
       "Fiumicino Aeroporto_Roma_linea.dat: unknown value tag 7 at byte 0 (not a line geometry "
       "file)"},
      {"one cell", one_cell,
       "Fiumicino Aeroporto_Roma_3291.dat: the file holds one cell; a line has at least 141"},
  };
  for (const Damage& d : damages) {
    const tools::decompile::Result result = decompile(d.files);
    EXPECT_EQ(result.failure, d.failure) << d.what;
    EXPECT_TRUE(result.line_source.empty()) << d.what;
  }
}

TEST(Decompile, ALengthThatDoesNotSizeTheCellFileIsNamed) {
  BinarySet files = given_files();
  // Record 84's end_m: records 0 to 83 are 34 bytes plus their texts.
  std::array<model::ServiceRecord, model::kServiceRecords> records;
  ASSERT_TRUE(tools::decode::read_service(files.service, &records).empty());
  size_t at = 0;
  for (int r = 0; r < model::kTrainSettingsRecord; ++r) at += 34 + records[r].text.size();
  // end_m follows kind (1 byte) and start_m (4): its third byte makes 35000
  // (0x88B8) 1083576 (0x1088B8).
  files.service[at + 7] = 0x10;
  const tools::decompile::Result result = decompile(files);
  ASSERT_FALSE(result.exact());
  EXPECT_EQ(result.unreproducible.front(),
            "Fiumicino Aeroporto_Roma_3291.sim: record 84 end_m: the line length 1083576 is one "
            "no line source can give");
}

// The command: the sources written into the folder, refused over existing
// ones, and nothing written for files no source gives.
class DecompileCommand : public testing_support::ToolFolder {
 protected:
  void SetUp() override {
    ToolFolder::SetUp();
    compile_given_scenario();
  }
};

TEST_F(DecompileCommand, WritesSourcesThatCompileToTheSameFiles) {
  const auto before = snapshot();
  const testing_support::ToolOutcome d = scenarioc({"decompile", folder_});
  ASSERT_EQ(d.status, tools::cli::kExitOk) << d.err;
  EXPECT_EQ(d.out, "wrote " + path(model::FileKind::kLineSource) + "\nwrote " +
                       path(model::FileKind::kTrainSource) + "\n");
  EXPECT_NE(d.err.find("scenarioc: chose: each point feature stands at the first metre"),
            std::string::npos);
  const std::string line = read(model::FileKind::kLineSource);
  // Windows-1252 and CR LF: no lone LF anywhere.
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), std::count(line.begin(), line.end(), '\r'));
  const testing_support::ToolOutcome c = scenarioc({"compile", folder_});
  ASSERT_EQ(c.status, tools::cli::kExitOk) << c.err;
  for (auto kind :
       {model::FileKind::kLineGeometry, model::FileKind::kService, model::FileKind::kCells})
    EXPECT_EQ(read(kind), before.at(model::file_name(kind, kGivenScenario, kGivenTrain)));
}

TEST_F(DecompileCommand, RefusesToOverwriteASourceWithoutForce) {
  put(model::file_name(model::FileKind::kTrainSource, kGivenScenario, kGivenTrain), "mine\r\n");
  const testing_support::ToolOutcome d = scenarioc({"decompile", folder_});
  EXPECT_EQ(d.status, tools::cli::kExitPlatform);
  EXPECT_EQ(d.err, "scenarioc: '" + path(model::FileKind::kTrainSource) +
                       "' already exists; nothing written (--force replaces it)\n");
  EXPECT_FALSE(std::filesystem::exists(path(model::FileKind::kLineSource)));
  EXPECT_EQ(read(model::FileKind::kTrainSource), "mine\r\n");
  EXPECT_EQ(scenarioc({"decompile", folder_, "--force"}).status, tools::cli::kExitOk);
  EXPECT_NE(read(model::FileKind::kTrainSource), "mine\r\n");
}

TEST_F(DecompileCommand, HandEditedFilesAreRefusedUnlessBestEffort) {
  std::string cells = read(model::FileKind::kCells);
  cells[29 * output::kCellBytes + 10] = 99;
  put(model::file_name(model::FileKind::kCells, kGivenScenario, kGivenTrain), cells);
  const std::string out = (folder_path_ / "out").string();
  const testing_support::ToolOutcome refused = scenarioc({"decompile", folder_, "-o", out});
  EXPECT_EQ(refused.status, tools::cli::kExitStatus);
  EXPECT_NE(refused.err.find("  Fiumicino Aeroporto_Roma_3291.dat: cell 29 repeat_code: the file "
                             "holds 99, the sources give 81\n"
                             "scenarioc: nothing written (--best-effort writes the nearest "
                             "sources)\n"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists(out));
  const testing_support::ToolOutcome nearest =
      scenarioc({"decompile", folder_, "-o", out, "--best-effort"});
  EXPECT_EQ(nearest.status, tools::cli::kExitStatus);
  EXPECT_NE(nearest.err.find("the nearest sources' files differ in these bytes:\n"
                             "  Fiumicino Aeroporto_Roma_3291.dat: bytes 445 to 445 (of 12615)\n"),
            std::string::npos)
      << nearest.err;
  EXPECT_TRUE(std::filesystem::exists(
      out + "/" + model::file_name(model::FileKind::kLineSource, kGivenScenario, kGivenTrain)));
}

TEST_F(DecompileCommand, AMissingCellFileIsNamed) {
  std::filesystem::remove(path(model::FileKind::kCells));
  const testing_support::ToolOutcome d =
      scenarioc({"decompile", folder_, "--scenario", kGivenScenario, "--train", kGivenTrain});
  EXPECT_EQ(d.status, tools::cli::kExitPlatform);
  EXPECT_NE(d.err.find(path(model::FileKind::kCells)), std::string::npos) << d.err;
  EXPECT_FALSE(std::filesystem::exists(path(model::FileKind::kLineSource)));
}

}  // namespace
