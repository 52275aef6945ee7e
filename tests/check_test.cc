// `scenarioc check`: the messages of one fault of each kind, word for word,
// and a folder that stays exactly as it was.
#include "tools/cli/check.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "builtin_texts/writers.h"
#include "model/file_names.h"
#include "platform/mem_env.h"
#include "platform/utf8.h"
#include "tests/support/given_scenario.h"
#include "tests/support/scenario_sources.h"
#include "tests/support/tool_folder.h"
#include "tools/cli/exit_status.h"

namespace {

using model::FileKind;
using testing_support::kGivenScenario;
using testing_support::kGivenTrain;
using testing_support::replacing;
using testing_support::ToolOutcome;

std::vector<std::string> given_line() { return testing_support::given_line_source(); }
std::vector<std::string> given_train() { return testing_support::given_train_source(); }

// The given train source cut short inside its last entry: "[fine]" replaced.
std::vector<std::string> train_cut_short() {
  std::vector<std::string> lines = given_train();
  // The signal keeps its position and two values, so the field reader runs into the end of the
  // file inside the entry. read_failure_past_the_end expects the fault at @T:49:1, where the entry
  // starts, naming s2 as the first field it could not read. LeavesTheFolderExactlyAsItWas reuses
  // these sources as its read-failure case.
  lines.back() = "segnale,    1500,   2, 4";
  return lines;
}

// Runs scenarioc's check subcommand on the fixture's folder, always with the given scenario name
// and train number. The two sources read are therefore the paths that path(kind) returns and that
// write_sources fills. Every test below writes both sources before checking, except the two that
// write one source on purpose so that the other is missing.
class Check : public testing_support::ToolFolder {
 protected:
  // Builds the argument list: the subcommand, the folder, then --scenario and --train with the
  // given names. Extra options such as --json or --werror follow in the order passed. The
  // ToolOutcome holds what the run printed on stdout and stderr and its exit status; the tests
  // compare each of these exactly or search in them.
  ToolOutcome check(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"check",        folder_,   "--scenario",
                                     kGivenScenario, "--train", kGivenTrain};
    args.insert(args.end(), extra.begin(), extra.end());
    return scenarioc(args);
  }
  // `text` with "@L" and "@T" replaced by the paths of the two sources.
  std::string with_paths(std::string text) const {
    // Each mark is replaced at every occurrence, '@L' first and then '@T'. Example: a report
    // holding '@T:49:13' and later '@T:30:1' gets the train source's path in both places. The
    // replaced length is 2 because each mark is two characters.
    for (auto [mark, kind] :
         {std::pair{"@L", FileKind::kLineSource}, std::pair{"@T", FileKind::kTrainSource}}) {
      const std::string p = path(kind);
      // The search resumes after the inserted path rather than after the mark. A path that itself
      // held '@L' or '@T' is therefore never rewritten, and the loop cannot keep expanding its own
      // output.
      for (size_t at = text.find(mark); at != std::string::npos;
           at = text.find(mark, at + p.size()))
        text.replace(at, 2, p);
    }
    return text;
  }
};

// --- The messages ------------------------------------------------------------------------

struct MessageCase {
  const char* name;
  // The line source of the case, written as given; most cases use given_line() or an edited copy
  // of it.
  std::vector<std::string> line;
  std::vector<std::string> train;
  const char* report;  // "@L" and "@T" stand for the paths of the sources
  // kExitStatus, the default, is the exit for a check that reports an error. Cases with warnings
  // only set kExitOk, and line_header_misspelt, whose fault ends the compile, sets kExitErrore, as
  // such faults do in the status-3 test below.
  int status = tools::cli::kExitStatus;
  // Gives gtest the case name to print for a failing parameter, instead of a byte dump of its
  // vectors and report.
  friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

// The Check fixture with a MessageCase parameter: every instantiation below runs this one test
// with its own pair of sources and the whole report expected from them.
class CheckMessage : public Check, public ::testing::WithParamInterface<MessageCase> {};

// Writes the two sources, runs the check once in text form, and compares all of stdout with the
// expected report after its marks become paths, so any changed byte, order or count of lines fails
// the case. Stderr must stay empty: faults and warnings belong to the report, and stderr is used
// only for the platform failures that the tests at the end of the file provoke.
TEST_P(CheckMessage, PointsAtTheFieldAndNamesWhatIsInvolved) {
  const MessageCase& c = GetParam();
  write_sources(c.line, c.train);
  ToolOutcome result = check();
  EXPECT_EQ(result.out, with_paths(c.report));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, c.status);
}

// Every report has one shape: 'path:line:column: severity: message', the quoted source line, a
// caret line of column - 1 blanks, any notes, then a summary. In read_failure_malformed_number the
// bad field '8O' follows 'velocita,   10400,    ', which is 22 characters, so its column is 23 and
// the caret has 22 blanks. In the next case 'à' is one character though two bytes, so the column
// stays 23. A note with no place in a source, such as the range rule's, has no path prefix.
INSTANTIATE_TEST_SUITE_P(
    OneFaultOfEachKind, CheckMessage,
    ::testing::Values(
        // Read failure: the caret stands under the number that did not read.
        MessageCase{"read_failure_malformed_number", given_line(),
                    replacing(given_train(), "velocita,   10400", "velocita,   10400,    8O"),
                    "@T:11:23: error: a source could not be read as its fields require: a read "
                    "past the end of a source, a number that does not fit its field, or bytes that "
                    "are not Windows-1252 text (status 25): 'velocita' field v: a number was "
                    "expected, found '8O'\n"
                    "velocita,   10400,    8O\n"
                    "                      ^\n"
                    "1 error, 0 warnings; compile records status 25\n"},
        // Columns count characters, as an editor does: "à" is one.
        MessageCase{"read_failure_after_a_letter_outside_ascii", given_line(),
                    replacing(given_train(), "velocita,   10400", "velocità,   10400,    8O"),
                    "@T:11:23: error: a source could not be read as its fields require: a read "
                    "past the end of a source, a number that does not fit its field, or bytes that "
                    "are not Windows-1252 text (status 25): 'velocità' field v: a number was "
                    "expected, found '8O'\n"
                    "velocità,   10400,    8O\n"
                    "                      ^\n"
                    "1 error, 0 warnings; compile records status 25\n"},
        // An entry cut short by the end of the file: the entry itself.
        MessageCase{"read_failure_past_the_end", given_line(), train_cut_short(),
                    "@T:49:1: error: a source could not be read as its fields require: a read "
                    "past the end of a source, a number that does not fit its field, or bytes that "
                    "are not Windows-1252 text (status 25): 'segnale' is cut short by the end of "
                    "the file before its field s2\n"
                    "segnale,    1500,   2, 4\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 25\n"},
        // Range rule: the position.
        MessageCase{"range_rule_train_source", given_line(),
                    testing_support::train_source_with({"velocita,   41901,    80"}),
                    "@T:49:13: error: an entry lies too close to the end of the line, or outside "
                    "its tables (status 15, at 41901 m)\n"
                    "velocita,   41901,    80\n"
                    "            ^\n"
                    "note: the range rule accepts positions up to 41900 m on this line (last cell "
                    "840)\n"
                    "1 error, 0 warnings; compile records status 15\n"},
        // A refusal in the line source lets the train pass run with the status
        // set, which stops at its first signal; the entry at fault is the line's.
        MessageCase{"range_rule_line_source",
                    testing_support::line_source_with({"pendenza,  41901,   0"}), given_train(),
                    "@L:82:12: error: an entry lies too close to the end of the line, or outside "
                    "its tables (status 15, at 41901 m)\n"
                    "pendenza,  41901,   0\n"
                    "           ^\n"
                    "note: the range rule accepts positions up to 41900 m on this line (last cell "
                    "840)\n"
                    "@T:30:1: note: the train pass went on with the status set and stopped here; "
                    "the compile records this entry's position, 1500 m\n"
                    "segnale,    1500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 15\n"},
        // Occupied cells: the position of the entry that found its cell taken.
        MessageCase{"signal_on_a_taken_cell", given_line(),
                    testing_support::train_source_with(
                        {"segnale,    1500,   2, 4, 0,  0, 0,    2,  2,0,0, 0"}),
                    "@T:49:13: error: a signal stands on a cell that is already taken (status 16, "
                    "at 1500 m)\n"
                    "segnale,    1500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "            ^\n"
                    "@T:30:1: note: cell 31 is taken by the signal at 1500 m\n"
                    "segnale,    1500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 16\n"},
        MessageCase{"name_board_on_a_speed_board",
                    testing_support::line_source_with({"cartello_indicatore,  7700,   (X)(Y)"}),
                    given_train(),
                    "@L:82:23: error: a name board stands on a cell that is already taken "
                    "(status 6, at 7700 m)\n"
                    "cartello_indicatore,  7700,   (X)(Y)\n"
                    "                      ^\n"
                    "@L:59:1: note: cell 155 is taken by the maximum-speed board at 7700 m\n"
                    "indicatori_vmax,  7700,  80,  80,  90,  2,  80,  80,  90,  2\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 6\n"},
        // Station rules: the position, or the length when it is the length.
        MessageCase{"stations_too_close", given_line(),
                    replacing(given_train(), "stazione,   26650",
                              "stazione,   26600,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, "
                              "0, 0, ROMA OSTIENSE"),
                    "@T:25:13: error: a station starts less than 350 m after the end of the "
                    "station before it (status 22, at 26600 m)\n"
                    "stazione,   26600,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, ROMA "
                    "OSTIENSE\n"
                    "            ^\n"
                    "@T:24:1: note: the station before it ends at 26050 m; this one starts at "
                    "26350 m, 350 m after it at the least (26400 m): move its position to "
                    "26650 m or later\n"
                    "stazione,   25800,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, ROMA "
                    "TRASTEVERE\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 22\n"},
        MessageCase{"station_length_not_a_multiple_of_100", given_line(),
                    replacing(given_train(), "stazione,   26650",
                              "stazione,   26650,  2,  550,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, "
                              "0, 0, ROMA OSTIENSE"),
                    "@T:25:25: error: a station length is not a multiple of 100 (status 9, at "
                    "26650 m)\n"
                    "stazione,   26650,  2,  550,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, ROMA "
                    "OSTIENSE\n"
                    "                        ^\n"
                    "1 error, 0 warnings; compile records status 9\n"},
        // Post-processing: the signal at 1500 m (cell 31) stands 16 cells
        // before the warning board of a slowdown at 3500 m, and the two cells
        // before it hold signals.
        MessageCase{"no_room_before_a_signal", given_line(),
                    testing_support::train_source_with(
                        {"segnale,    1450,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "segnale,    1400,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "rallentamento,   3500,   80,   500,   0,   0,   0"}),
                    "@T:30:1: error: no room for the marker before a signal in front of a "
                    "slowdown warning board (status 11, at 1550 m): the signal at 1500 m, cell 31\n"
                    "segnale,    1500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "@T:51:1: note: the slowdown at 3500 m has its warning board in cell 47, 800 "
                    "m after the signal\n"
                    "rallentamento,   3500,   80,   500,   0,   0,   0\n"
                    "^\n"
                    "@T:49:1: note: cell 30, 50 m before the signal, is taken by the signal at "
                    "1450 m\n"
                    "segnale,    1450,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "@T:50:1: note: cell 29, 100 m before the signal, is taken by the signal at "
                    "1400 m\n"
                    "segnale,    1400,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 11\n"},
        // The same with the warning board exactly 20 cells after the signal,
        // the farthest that still asks for a marker.
        MessageCase{"no_room_before_a_signal_20_cells_before_the_board", given_line(),
                    testing_support::train_source_with(
                        {"segnale,    1450,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "segnale,    1400,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "rallentamento,   3700,   80,   500,   0,   0,   0"}),
                    "@T:30:1: error: no room for the marker before a signal in front of a "
                    "slowdown warning board (status 11, at 1550 m): the signal at 1500 m, cell 31\n"
                    "segnale,    1500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "@T:51:1: note: the slowdown at 3700 m has its warning board in cell 51, 1000 "
                    "m after the signal\n"
                    "rallentamento,   3700,   80,   500,   0,   0,   0\n"
                    "^\n"
                    "@T:49:1: note: cell 30, 50 m before the signal, is taken by the signal at "
                    "1450 m\n"
                    "segnale,    1450,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "@T:50:1: note: cell 29, 100 m before the signal, is taken by the signal at "
                    "1400 m\n"
                    "segnale,    1400,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 11\n"},
        // A slowdown starting in cell 101 whose first group of candidates
        // (cells 96, 95, 94) holds three signals.
        MessageCase{"no_room_before_a_slowdown", given_line(),
                    testing_support::train_source_with(
                        {"segnale,    4750,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "segnale,    4700,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "segnale,    4650,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "rallentamento,   5000,   80,   500,   0,   0,   0"}),
                    "@T:52:1: error: no room for a marker before a slowdown start (status 12, at "
                    "5050 m): the slowdown at 5000 m, cell 101\n"
                    "rallentamento,   5000,   80,   500,   0,   0,   0\n"
                    "^\n"
                    "@T:49:1: note: cell 96, 250 m before the start, is taken by the signal at "
                    "4750 m\n"
                    "segnale,    4750,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "@T:50:1: note: cell 95, 300 m before the start, is taken by the signal at "
                    "4700 m\n"
                    "segnale,    4700,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "@T:51:1: note: cell 94, 350 m before the start, is taken by the signal at "
                    "4650 m\n"
                    "segnale,    4650,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 12\n"},
        // An 80 km/h slowdown from cell 101 to 119: its first marker goes
        // 8 cells after the start, into cell 109, 108 or 110, all signals.
        MessageCase{"no_room_inside_a_slowdown", given_line(),
                    testing_support::train_source_with(
                        {"segnale,    5350,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "segnale,    5400,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "segnale,    5450,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "rallentamento,   5000,   80,   900,   0,   0,   0"}),
                    "@T:52:1: error: no room for a marker inside a slowdown or before the signal "
                    "after it (status 13, at 5450 m): the slowdown at 5000 m, cell 109\n"
                    "rallentamento,   5000,   80,   900,   0,   0,   0\n"
                    "^\n"
                    "@T:50:1: note: cell 109, a place for the marker inside the slowdown, is taken "
                    "by the signal at 5400 m\n"
                    "segnale,    5400,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "@T:49:1: note: cell 108, a place for the marker inside the slowdown, is taken "
                    "by the signal at 5350 m\n"
                    "segnale,    5350,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "@T:51:1: note: cell 110, a place for the marker inside the slowdown, is taken "
                    "by the signal at 5450 m\n"
                    "segnale,    5450,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 13\n"},
        // A 120 km/h slowdown ending in cell 119; the first signal after it
        // stands in cell 120 and cell 118 holds another signal.
        MessageCase{"no_room_before_the_signal_after_a_slowdown", given_line(),
                    testing_support::train_source_with(
                        {"segnale,    5850,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "segnale,    5950,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                         "rallentamento,   5000,   120,   900,   0,   0,   0"}),
                    "@T:51:1: error: no room for a marker inside a slowdown or before the signal "
                    "after it (status 13, at 5950 m): the slowdown at 5000 m, cell 119\n"
                    "rallentamento,   5000,   120,   900,   0,   0,   0\n"
                    "^\n"
                    "@T:50:1: note: the first signal after the slowdown stands in cell 120\n"
                    "segnale,    5950,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "@T:51:1: note: cell 119, 50 m before that signal, is taken by the end of the "
                    "slowdown at 5000 m\n"
                    "rallentamento,   5000,   120,   900,   0,   0,   0\n"
                    "^\n"
                    "@T:49:1: note: cell 118, 100 m before that signal, is taken by the signal at "
                    "5850 m\n"
                    "segnale,    5850,   2, 4, 0,  0, 0,    2,  2,0,0, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 13\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Warnings ------------------------------------------------------------------------------

// Warnings: input that compiles but is almost surely not what the author
// meant, each told at its field with how to fix it.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfWarning, CheckMessage,
    ::testing::Values(
        MessageCase{"keyword_typo", testing_support::line_source_with({"pendnza, 3000, 0"}),
                    given_train(),
                    "@L:82:1: warning: 'pendnza' matches no keyword: it and the values after it "
                    "are passed over; did you mean 'pendenza'?\n"
                    "pendnza, 3000, 0\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        // The name at the end of the line goes with the entry that was passed over.
        MessageCase{
            "keyword_typo_with_a_name", given_line(),
            testing_support::train_source_with(
                {"stazone,   34000,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, X"}),
            "@T:49:1: warning: 'stazone' matches no keyword: it and the values after it "
            "are passed over; did you mean 'stazione'?\n"
            "stazone,   34000,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, X\n"
            "^\n"
            "no fault (status 0)\n"
            "0 errors, 1 warning\n",
            tools::cli::kExitOk},
        MessageCase{"decimal_comma", testing_support::line_source_with({"pendenza, 34500, 12,5"}),
                    given_train(),
                    "@L:82:18: warning: '12,5' is read as 12 and a field of its own: numbers are "
                    "whole, with no decimal comma\n"
                    "pendenza, 34500, 12,5\n"
                    "                 ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"extra_field", testing_support::line_source_with({"pendenza, 34500, 0, 7"}),
                    given_train(),
                    "@L:82:21: warning: a field beyond the 2 of 'pendenza': it is passed over\n"
                    "pendenza, 34500, 0, 7\n"
                    "                    ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"missing_fields", given_line(),
                    testing_support::train_source_with({"segnale,    20500,   2, 4, 0,  0, 0",
                                                        "2,  2,0,0, 0"}),
                    "@T:49:1: warning: 'segnale' has 11 fields but its line ends after 6; 'dx' "
                    "and the rest were read from line 50\n"
                    "segnale,    20500,   2, 4, 0,  0, 0\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"past_the_end_of_the_line", given_line(),
                    testing_support::train_source_with({"velocita,   36000,    80"}),
                    "@L:3:24: warning: the line is 35000 m long, but an entry lies past its end, "
                    "at 36000 m: the range rule still accepts it, in the 7000 m the simulator "
                    "runs on beyond the end; if the line runs that far, make its length 36000 or "
                    "more\n"
                    "lunghezza percorso,    35000\n"
                    "                       ^\n"
                    "@T:49:13: note: the speed at 36000 m lies past the end of the line\n"
                    "velocita,   36000,    80\n"
                    "            ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"curve_side", testing_support::line_source_with({"curva destra 4, 33500, 100"}),
                    given_train(),
                    "@L:82:1: warning: 'curva destra 4' is read as a left curve: any 's' after "
                    "'curva' makes it left; write 'curvas' + class for a left curve, 'curvad' + "
                    "class for a right one\n"
                    "curva destra 4, 33500, 100\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"values_stored_otherwise", given_line(),
                    testing_support::train_source_with({"aderenza,   1000,   300",
                                                        "velocita,   34000,   92"}),
                    "@T:49:21: warning: 'aderenza' field a: stored as its low 8 bits, 44\n"
                    "aderenza,   1000,   300\n"
                    "                    ^\n"
                    "@T:50:22: warning: 'velocita' field v: stored as 90 km/h: speeds are kept in "
                    "steps of 5\n"
                    "velocita,   34000,   92\n"
                    "                     ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 2 warnings\n",
                    tools::cli::kExitOk},
        MessageCase{"letter_case_of_a_general_keyword",
                    replacing(given_line(), "sfondo uno", "Sfondo Uno,    1"), given_train(),
                    "@L:7:1: warning: 'Sfondo Uno' matches no keyword: it and the values after it "
                    "are passed over; letter case matters for this keyword: write 'sfondo uno'\n"
                    "Sfondo Uno,    1\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"section_header_holding_a_keyword", given_line(),
                    testing_support::train_source_with(
                        {"[stazione]",
                         "37000,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, FUORI"}),
                    "@T:49:1: warning: '[stazione]' looks like a section header but holds "
                    "'stazione' and is read as that entry; name the section otherwise, e.g. "
                    "'[stazioni]'\n"
                    "[stazione]\n"
                    "^\n"
                    "@L:3:24: warning: the line is 35000 m long, but an entry lies past its end, "
                    "at 37000 m: the range rule still accepts it, in the 7000 m the simulator "
                    "runs on beyond the end; if the line runs that far, make its length 37000 or "
                    "more\n"
                    "lunghezza percorso,    35000\n"
                    "                       ^\n"
                    "@T:50:1: note: the station FUORI at 37000 m lies past the end of the line\n"
                    "37000,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, FUORI\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 2 warnings\n",
                    tools::cli::kExitOk},
        MessageCase{"unknown_section_header", testing_support::line_source_with({"[gallerie]"}),
                    given_train(),
                    "@L:82:1: warning: '[gallerie]' is not a section header the formats know; "
                    "headers only group entries, and one like '[stazione]' is read as a keyword; "
                    "the line source knows [generale], [curve], [pendenze], [montagne], "
                    "[cartelli], [indicazioni] and [fine]\n"
                    "[gallerie]\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        // "Ò" saved as UTF-8 reads as two Windows-1252 characters.
        MessageCase{"text_saved_as_utf8", given_line(),
                    replacing(given_train(), "stazione,   35000",
                              "stazione,   35000,  5,  800,  1, 0, 0,  1,1,0,  2,1,1,    0,  "
                              "10,39, 0, SAN NICOL\xC3\x83\xE2\x80\x99"),
                    "@T:27:82: warning: these bytes look like a letter saved as UTF-8 (they read "
                    "as two Windows-1252 characters); save the file as Windows-1252 (ANSI) text\n"
                    "stazione,   35000,  5,  800,  1, 0, 0,  1,1,0,  2,1,1,    0,  10,39, 0, SAN "
                    "NICOL\xC3\x83\xE2\x80\x99\n"
                    "                                                                             "
                    "    ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Plausible values, timetables, texts -------------------------------------------------

// A value the format takes but that is almost surely not what was meant:
// each told at the field that holds it, saying what was read and what to
// write instead.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfImplausibleValue, CheckMessage,
    ::testing::Values(
        MessageCase{"radius_in_the_class",
                    testing_support::line_source_with({"curvad5000, 33500, 100"}), given_train(),
                    "@L:82:1: warning: 'curvad5000' is read as class 5, a curve of radius 500 m: "
                    "the class is one digit, 1 to 6 (radius 10000 m, 5000 m, 2500 m, 1000 m, "
                    "500 m, 333 m); for a radius of 5000 m write 'curvad2' (radius 5000 m)\n"
                    "curvad5000, 33500, 100\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        // The signal is refused for its position; the warning says why it is there.
        MessageCase{
            "kilometres_with_a_decimal_comma", given_line(),
            testing_support::train_source_with({"segnale, 27,4, 2, 4, 0, 0, 0, 2, 2,0,0, 0"}),
            "@T:49:10: error: an entry lies too close to the end of the line, or outside "
            "its tables (status 15, at 27 m)\n"
            "segnale, 27,4, 2, 4, 0, 0, 0, 2, 2,0,0, 0\n"
            "         ^\n"
            "note: its repeat codes, 2 to 8 cells before it, would fall before cell 0: a "
            "signal needs at least 325 m\n"
            "@T:49:10: warning: '27,4' is read as 27 m, and 4 as the next field, sx: "
            "kilometres with a decimal comma? Positions are whole metres: write 27400; "
            "every later field moved one place on, and the last, '0', is left over as a "
            "field of its own\n"
            "segnale, 27,4, 2, 4, 0, 0, 0, 2, 2,0,0, 0\n"
            "         ^\n"
            "1 error, 1 warning; compile records status 15\n"},
        MessageCase{"speed_and_length_exchanged", given_line(),
                    testing_support::train_source_with({"rallentamento, 20000, 600, 60, 0, 0, 0"}),
                    "@T:49:23: warning: 'rallentamento' field v: 600 km/h is faster than any board "
                    "can show (495 km/h), and length, 60, would be a plain speed: are the two "
                    "exchanged? Write 'rallentamento, 20000, 60, 600, 0, 0, 0'\n"
                    "rallentamento, 20000, 600, 60, 0, 0, 0\n"
                    "                      ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"station_time_going_backwards", given_line(),
                    replacing(given_train(), "stazione,   35000",
                              "stazione,   35000,  5,  800,  1, 0, 0,  1,1,0,  2,1,1,    0,  10, "
                              "5, 0, ROMA TERMINI"),
                    "@T:27:63: warning: the time of the station ROMA TERMINI at 35000 m, "
                    "10:05:00, comes before 10:07:00 at the station FIUMICINO AEROPORTO at 0 m: "
                    "times grow along the line; give it a time after 10:07:00\n"
                    "stazione,   35000,  5,  800,  1, 0, 0,  1,1,0,  2,1,1,    0,  10, 5, 0, ROMA "
                    "TERMINI\n"
                    "                                                              ^\n"
                    "@T:19:63: note: the station FIUMICINO AEROPORTO at 0 m has 10:07:00\n"
                    "stazione,       0, 11,  600,  1, 0, 0,  4,1,0,  2,1,1,    1,  10, 7, 0, "
                    "FIUMICINO AEROPORTO\n"
                    "                                                              ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"stop_with_no_time", given_line(),
                    replacing(given_train(), "stazione,   35000",
                              "stazione,   35000,  5,  800,  1, 0, 0,  1,1,0,  2,1,1,    0,   0, "
                              "0, 0, ROMA TERMINI"),
                    "@T:27:64: warning: the station ROMA TERMINI at 35000 m is a stop (f4 = 1) "
                    "with no time, 0:00:00; give its scheduled time in hh, mm, ss, or write 0 in "
                    "f4 for a station the train passes without stopping\n"
                    "stazione,   35000,  5,  800,  1, 0, 0,  1,1,0,  2,1,1,    0,   0, 0, 0, ROMA "
                    "TERMINI\n"
                    "                                                               ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{
            "departure_before_the_starting_clock", given_line(),
            replacing(given_train(), "orologio", "orologio,    10              8             0 "),
            "@T:19:63: warning: the train leaves the station FIUMICINO AEROPORTO at 0 m at "
            "10:07:00, before the starting clock, 10:08:00, so the scenario starts after "
            "its departure; set the clock to 10:07:00 or earlier\n"
            "stazione,       0, 11,  600,  1, 0, 0,  4,1,0,  2,1,1,    1,  10, 7, 0, "
            "FIUMICINO AEROPORTO\n"
            "                                                              ^\n"
            "@T:5:1: note: the starting clock is set here\n"
            "orologio,    10              8             0 \n"
            "^\n"
            "no fault (status 0)\n"
            "0 errors, 1 warning\n",
            tools::cli::kExitOk},
        MessageCase{"station_without_a_name", given_line(),
                    replacing(given_train(), "stazione,   11000",
                              "stazione,   11000, 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, "
                              "0, 0,"),
                    "@T:20:72: warning: the station at 11000 m has no name, and the player sees "
                    "none at its platform; write its name as its last field, after ss\n"
                    "stazione,   11000, 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0,\n"
                    "                                                                       ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"name_board_without_a_text",
                    testing_support::line_source_with({"cartello_indicatore,  34100,"}),
                    given_train(),
                    "@L:82:29: warning: the name board at 34100 m has no text, and the player sees "
                    "a blank board; write its text after the position, such as "
                    "'(SOTTOVIA)(MAGLIANA)'\n"
                    "cartello_indicatore,  34100,\n"
                    "                            ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        // A stretch written as from, to, value: the value out of range is told
        // at the field that holds it, not only where the cells fail to take it.
        MessageCase{"gradient_no_cell_holds",
                    testing_support::line_source_with({"pendenza, 34100, 34500, -3"}),
                    given_train(),
                    "@L:82:25: warning: a field beyond the 2 of 'pendenza': '-3' holds '-', so it "
                    "is passed over as a comment\n"
                    "pendenza, 34100, 34500, -3\n"
                    "                        ^\n"
                    "@L:83:1: error: a source could not be read as its fields require: a read past "
                    "the end of a source, a number that does not fit its field, or bytes that are "
                    "not Windows-1252 text (status 25): value out of range for a cell's gradient\n"
                    "[fine]\n"
                    "^\n"
                    "@L:82:18: note: the gradient 34500 per mille given here is what the cells "
                    "after it would take\n"
                    "pendenza, 34100, 34500, -3\n"
                    "                 ^\n"
                    "@L:82:18: warning: 'pendenza' field g: 34500 per mille is outside -100 to "
                    "155, the gradients a cell holds, so the compile fails where the next cells "
                    "are given it (at the next gradient entry, or the end of the line); written "
                    "as from, to, value? An entry gives where a gradient starts and its value: "
                    "write 'pendenza, 34100, <gradient>'\n"
                    "pendenza, 34100, 34500, -3\n"
                    "                 ^\n"
                    "1 error, 2 warnings; compile records status 25\n"},
        // A length left over from a draft: one warning at the length, a note
        // at each entry past it.
        MessageCase{"stale_line_length",
                    replacing(given_line(), "lunghezza percorso", "lunghezza percorso,    33000"),
                    given_train(),
                    "@L:3:24: warning: the line is 33000 m long, but 4 entries lie past its end, "
                    "the furthest at 35000 m: the range rule still accepts them, in the 7000 m the "
                    "simulator runs on beyond the end; if the line runs that far, make its length "
                    "35000 or more\n"
                    "lunghezza percorso,    33000\n"
                    "                       ^\n"
                    "@L:45:12: note: the gradient at 34000 m lies past the end of the line\n"
                    "pendenza,  34000,   0\n"
                    "           ^\n"
                    "@T:17:13: note: the speed at 33950 m lies past the end of the line\n"
                    "velocita,   33950,    30\n"
                    "            ^\n"
                    "@T:27:13: note: the station ROMA TERMINI at 35000 m lies past the end of the "
                    "line\n"
                    "stazione,   35000,  5,  800,  1, 0, 0,  1,1,0,  2,1,1,    0,  10,39, 0, ROMA "
                    "TERMINI\n"
                    "            ^\n"
                    "@T:47:12: note: the signal at 33950 m lies past the end of the line\n"
                    "segnale,   33950,   2, 2, 4,  3, 0,    2,  2,1,1, 0\n"
                    "           ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        // Characters a spreadsheet's export or a keyboard slips in, named
        // with the fix.
        MessageCase{
            "semicolons_as_separators", testing_support::line_source_with({"pendenza, 34500; 3"}),
            given_train(),
            "@L:82:11: error: a source could not be read as its fields require: a read past the "
            "end of a source, a number that does not fit its field, or bytes that are "
            "not Windows-1252 text (status 25): 'pendenza' field p: a number was expected, found "
            "'34500; 3'; ';' does not separate fields, only a comma does (a spreadsheet "
            "may have saved them so): replace each ';' with ','\n"
            "pendenza, 34500; 3\n"
            "          ^\n"
            "1 error, 0 warnings; compile records status 25\n"},
        MessageCase{
            "plus_sign", testing_support::line_source_with({"pendenza, 34500, +3"}), given_train(),
            "@L:82:18: error: a source could not be read as its fields require: a read past the "
            "end of a source, a number that does not fit its field, or bytes that are "
            "not Windows-1252 text (status 25): 'pendenza' field g: a number was expected, found "
            "'+3'; a number takes no '+' sign: write 3\n"
            "pendenza, 34500, +3\n"
            "                 ^\n"
            "1 error, 0 warnings; compile records status 25\n"},
        MessageCase{
            "non_breaking_space", testing_support::line_source_with({"pendenza, 34500,\u00a03"}),
            given_train(),
            "@L:82:17: error: a source could not be read as its fields require: a read past the "
            "end of a source, a number that does not fit its field, or bytes that are "
            "not Windows-1252 text (status 25): 'pendenza' field g: a number was expected, found "
            "'\u00a03'; the field holds a non-breaking space, which is not a blank: "
            "replace it with an ordinary space\n"
            "pendenza, 34500,\u00a03\n"
            "                ^\n"
            "1 error, 0 warnings; compile records status 25\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Faults at their cause ---------------------------------------------------------------

// A fault that the field reader meets on a later line than the entry's is
// the entry's: it is told there, with what its keyword field shows.
INSTANTIATE_TEST_SUITE_P(
    FaultsAtTheirCause, CheckMessage,
    ::testing::Values(
        MessageCase{
            "hash_line",
            testing_support::line_source_with({"# pendenza in per mille", "pendenza, 34500, 0"}),
            given_train(),
            "@L:82:1: error: a source could not be read as its fields require: a read past the end "
            "of a source, a number that does not fit its field, or bytes that are not Windows-1252 "
            "text (status 25): 'pendenza' (found in the field '# pendenza in per mille') at line "
            "82 has 0 of its 2 numbers; the 1st (p) was read from line 83: a number was expected, "
            "found 'pendenza'; '#' does not make a comment: the field holds 'pendenza' and is read "
            "as that entry; a comment is a field holding '-'\n"
            "# pendenza in per mille\n"
            "^\n"
            "@L:83:1: note: field p of that entry was read here\n"
            "pendenza, 34500, 0\n"
            "^\n"
            "1 error, 0 warnings; compile records status 25\n"},
        MessageCase{"tab_after_the_keyword",
                    testing_support::line_source_with({"pendenza\t3000\t0", "pendenza, 34500, 0"}),
                    given_train(),
                    "@L:82:1: error: a source could not be read as its fields require: a read past "
                    "the end of a source, a number that does not fit its field, or bytes that are "
                    "not Windows-1252 text (status 25): 'pendenza' at line 82 has 0 of its 2 "
                    "numbers; the 1st (p) was read from line 83: a number was expected, found "
                    "'pendenza'; a tab separates the keyword from its values, so the values in the "
                    "keyword field are not read: put a comma after the keyword\n"
                    "pendenza\t3000\t0\n"
                    "^\n"
                    "@L:83:1: note: field p of that entry was read here\n"
                    "pendenza, 34500, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 25\n"},
        MessageCase{
            "comma_missing_after_the_keyword",
            testing_support::line_source_with({"pendenza  3000, 2", "pendenza, 34500, 0"}),
            given_train(),
            "@L:82:1: error: a source could not be read as its fields require: a read past the end "
            "of a source, a number that does not fit its field, or bytes that are not Windows-1252 "
            "text (status 25): 'pendenza' at line 82 has 1 of its 2 numbers; the 2nd (g) was read "
            "from line 83: a number was expected, found 'pendenza'; the keyword field 'pendenza  "
            "3000' ends in 3000: put a comma between the keyword and its first value\n"
            "pendenza  3000, 2\n"
            "^\n"
            "@L:83:1: note: field g of that entry was read here\n"
            "pendenza, 34500, 0\n"
            "^\n"
            "1 error, 0 warnings; compile records status 25\n"},
        MessageCase{"field_missing",
                    testing_support::line_source_with({"pendenza, 3000", "pendenza, 34500, 0"}),
                    given_train(),
                    "@L:82:1: error: a source could not be read as its fields require: a read past "
                    "the end of a source, a number that does not fit its field, or bytes that are "
                    "not Windows-1252 text (status 25): 'pendenza' at line 82 has 1 of its 2 "
                    "numbers; the 2nd (g) was read from line 83: a number was expected, found "
                    "'pendenza'; a value or a comma is missing on line 82\n"
                    "pendenza, 3000\n"
                    "^\n"
                    "@L:83:1: note: field g of that entry was read here\n"
                    "pendenza, 34500, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 25\n"},
        MessageCase{
            "last_field_missing", given_line(),
            testing_support::train_source_with({"segnale,    20000,   2, 4, 0,  0, 0,    2,  2,0,0",
                                                "velocita,   34500,    80"}),
            "@T:49:1: error: a source could not be read as its fields require: a read past the end "
            "of a source, a number that does not fit its field, or bytes that are not Windows-1252 "
            "text (status 25): 'segnale' at line 49 has 10 of its 11 numbers; the 11th (tempo) was "
            "read from line 50: a number was expected, found 'velocita'; a value or a comma is "
            "missing on line 49\n"
            "segnale,    20000,   2, 4, 0,  0, 0,    2,  2,0,0\n"
            "^\n"
            "@T:50:1: note: field tempo of that entry was read here\n"
            "velocita,   34500,    80\n"
            "^\n"
            "1 error, 0 warnings; compile records status 25\n"},
        // An entry spread over two lines on purpose: a bad value on the second
        // is that value's fault, and the rest of its line is the entry's.
        MessageCase{
            "bad_value_on_the_line_an_entry_goes_on_to", given_line(),
            testing_support::train_source_with({"segnale,    20000,   2, 4, 0",
                                                "  0, 0,    x,  2,0,0, 0",
                                                "velocita,   34500,    80"}),
            "@T:49:1: warning: 'segnale' has 11 fields but its line ends after 4; 's3' and the "
            "rest "
            "were read from line 50\n"
            "segnale,    20000,   2, 4, 0\n"
            "^\n"
            "@T:50:12: error: a source could not be read as its fields require: a read past the "
            "end of a source, a number that does not fit its field, or bytes that are not "
            "Windows-1252 text (status 25): 'segnale' field dx: a number was expected, found 'x'\n"
            "  0, 0,    x,  2,0,0, 0\n"
            "           ^\n"
            "1 error, 1 warning; compile records status 25\n"},
        // After an entry cut short by the next line, reading on starts at that
        // line: its own fault is found, and nothing else.
        MessageCase{
            "fault_of_the_entry_a_short_one_ran_into", given_line(),
            testing_support::train_source_with({"segnale,    20000,   2, 4, 0,  0, 0,    2,  2,0,0",
                                                "velocita,   34500,    8O"}),
            "@T:49:1: error: a source could not be read as its fields require: a read past the end "
            "of a source, a number that does not fit its field, or bytes that are not Windows-1252 "
            "text (status 25): 'segnale' at line 49 has 10 of its 11 numbers; the 11th (tempo) was "
            "read from line 50: a number was expected, found 'velocita'; a value or a comma is "
            "missing on line 49\n"
            "segnale,    20000,   2, 4, 0,  0, 0,    2,  2,0,0\n"
            "^\n"
            "@T:50:1: note: field tempo of that entry was read here\n"
            "velocita,   34500,    8O\n"
            "^\n"
            "@T:50:23: error: a source could not be read as its fields require: a read past the "
            "end of a source, a number that does not fit its field, or bytes that are not "
            "Windows-1252 text (status 25): 'velocita' field v: a number was expected, found '8O'\n"
            "velocita,   34500,    8O\n"
            "                      ^\n"
            "2 errors (1 found by reading on past the fault that stops the compile), 0 warnings; "
            "compile records status 25\n"},
        MessageCase{
            "from_to_value",
            testing_support::line_source_with({"montagna, 5000-5600, 2", "pendenza, 34500, 0"}),
            given_train(),
            "@L:82:11: error: a source could not be read as its fields require: a read past the "
            "end of a source, a number that does not fit its field, or bytes that are not "
            "Windows-1252 text (status 25): 'montagna' field start: a number was expected, found "
            "'5000-5600'; '5000-5600' is one field: write each number as a field of its own, apart "
            "by a comma\n"
            "montagna, 5000-5600, 2\n"
            "          ^\n"
            "1 error, 0 warnings; compile records status 25\n"},
        MessageCase{"note_holding_a_keyword",
                    testing_support::line_source_with({"attenzione: la pendenza qui cambia spesso",
                                                       "pendenza, 34500, 0"}),
                    given_train(),
                    "@L:82:1: error: a source could not be read as its fields require: a read past "
                    "the end of a source, a number that does not fit its field, or bytes that are "
                    "not Windows-1252 text (status 25): 'pendenza' (found in the field "
                    "'attenzione: la pendenza qui cambia sp...') at line 82 has 0 of its 2 "
                    "numbers; the 1st (p) was read from line 83: a number was expected, found "
                    "'pendenza'; the field holds 'pendenza', and a keyword is found anywhere in a "
                    "field, so it is read as that entry: put a '-' in a note to make it a comment\n"
                    "attenzione: la pendenza qui cambia spesso\n"
                    "^\n"
                    "@L:83:1: note: field p of that entry was read here\n"
                    "pendenza, 34500, 0\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 25\n"},
        MessageCase{
            "third_comment_line_in_a_row",
            testing_support::line_source_with({"- prima riga -", "- seconda riga -",
                                               "- la curvad4 qui sotto -", "pendenza, 34500, 0"}),
            given_train(),
            "@L:84:1: error: a source could not be read as its fields require: a read past the end "
            "of a source, a number that does not fit its field, or bytes that are not Windows-1252 "
            "text (status 25): 'curva' (found in the field '- la curvad4 qui sotto -') at line 84 "
            "has 0 of its 2 numbers; the 1st (s) was read from line 85: a number was expected, "
            "found 'pendenza'; the field holds '-', but only 2 comment fields in a row are passed "
            "over here (ten in the general part), so it is read as a keyword field, and it holds "
            "'curva': shorten the comment, or break the run with an empty line\n"
            "- la curvad4 qui sotto -\n"
            "^\n"
            "@L:85:1: note: field s of that entry was read here\n"
            "pendenza, 34500, 0\n"
            "^\n"
            "1 error, 0 warnings; compile records status 25\n"},
        // The same rule when the entry finds its numbers on the next line.
        MessageCase{
            "third_comment_line_read_as_an_entry",
            testing_support::line_source_with({"- prima riga -", "- seconda riga -",
                                               "- pendenza qui sotto -", "34500, 2"}),
            given_train(),
            "@L:84:1: warning: the field holds '-', but only 2 comment fields in a row are passed "
            "over here (ten in the general part), so it is read as a keyword field, and it holds "
            "'pendenza': shorten the comment, or break the run with an empty line\n"
            "- pendenza qui sotto -\n"
            "^\n"
            "no fault (status 0)\n"
            "0 errors, 1 warning\n",
            tools::cli::kExitOk},
        MessageCase{"comment_going_on_past_its_comma",
                    testing_support::line_source_with({"- lato: d = destra, s = sinistra"}),
                    given_train(),
                    "@L:82:21: warning: 's = sinistra' is read as a keyword field, although it "
                    "continues the comment before it: a comment ends at its comma; put a '-' in "
                    "this field too, or leave out the comma\n"
                    "- lato: d = destra, s = sinistra\n"
                    "                    ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"negative_number_as_an_extra_field", given_line(),
                    testing_support::train_source_with({"velocita,   34500,    80, -5"}),
                    "@T:49:27: warning: a field beyond the 2 of 'velocita': '-5' holds '-', so it "
                    "is passed over as a comment\n"
                    "velocita,   34500,    80, -5\n"
                    "                          ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"no_header_after_the_general_part", replacing(given_line(), "[curve]", ""),
                    given_train(),
                    "@L:12:1: warning: 'curvas6' holds 'curva', a line feature, but the general "
                    "part has not ended: it ends at the first section header after '[generale]' (a "
                    "field such as '[curve]'), and until then no feature entry is read; put a "
                    "section header before the first feature entry\n"
                    "curvas6,  650,  300\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{
            "general_keyword_among_the_features",
            testing_support::line_source_with({"sfondo uno, 2"}), given_train(),
            "@L:82:1: warning: 'sfondo uno' is a keyword of the general part, which ended at the "
            "section header on line 11: here it is passed over; move it before that header\n"
            "sfondo uno, 2\n"
            "^\n"
            "no fault (status 0)\n"
            "0 errors, 1 warning\n",
            tools::cli::kExitOk},
        MessageCase{"train_keyword_in_the_line_source",
                    testing_support::line_source_with({"velocita, 3000, 80"}), given_train(),
                    "@L:82:1: warning: 'velocita' is a keyword of the train source: the line "
                    "source passes it over; move the entry to the train source\n"
                    "velocita, 3000, 80\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"line_keyword_in_the_train_source", given_line(),
                    testing_support::train_source_with({"montagna, 5000, 5600, 2"}),
                    "@T:49:1: warning: 'montagna' is a keyword of the line source: the train "
                    "source passes it over; move the entry to the line source\n"
                    "montagna, 5000, 5600, 2\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk}),
    [](const auto& info) { return std::string(info.param.name); });

// `lines` without those that start with `prefix`.
std::vector<std::string> without(std::vector<std::string> lines, std::string_view prefix) {
  // Drops each line that starts with prefix: rfind from position 0 can only match at the start, so
  // a line such as 'x velocita' would stay. without(given_train(), "velocita") removes every speed
  // entry for no_speed_at_all. without(given_train(), "[generale]") removes the header, and the
  // report then tells the case with no line number at all, as '@T: warning:'.
  std::erase_if(lines, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  return lines;
}

std::vector<std::string> before_given_train(std::string line) {
  std::vector<std::string> lines = given_train();
  lines.insert(lines.begin(), std::move(line));
  return lines;
}

// Entries that compile but that the passes change in silence: out of order,
// covering nothing, a value dropped or changed, a source read as nothing.
INSTANTIATE_TEST_SUITE_P(
    SilentChanges, CheckMessage,
    ::testing::Values(
        MessageCase{"train_header_misspelt", given_line(),
                    replacing(given_train(), "[generale]", "[general]"),
                    "@T:1:1: warning: no field holds '[generale]', so nothing in this file is "
                    "read: no speeds, stations, signals or slowdowns; '[general]' is most likely "
                    "it: write '[generale]'\n"
                    "[general]\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"train_header_missing", given_line(), without(given_train(), "[generale]"),
                    "@T: warning: no field holds '[generale]', so nothing in this file is read: "
                    "no speeds, stations, signals or slowdowns; put '[generale]' before the "
                    "first entry\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"entry_before_the_train_header", given_line(),
                    before_given_train("sabbia,    1"),
                    "@T:1:1: warning: 'sabbia' stands before '[generale]' and is passed over "
                    "with its values: entries are read only after it; move it below "
                    "'[generale]'\n"
                    "sabbia,    1\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        // The second entry is in order with the first, but behind the
        // cells the first already took.
        // The line source without it is a fault; the note names the near miss.
        MessageCase{"line_header_misspelt", replacing(given_line(), "[generale]", "[general]"),
                    given_train(),
                    "@L: error: the line source has no [generale] section (status 102)\n"
                    "@L:2:1: note: '[general]' is most likely it: write '[generale]'\n"
                    "[general]\n"
                    "^\n"
                    "1 error, 0 warnings; compile records status 102\n",
                    tools::cli::kExitErrore},
        MessageCase{"entry_before_the_line_header",
                    replacing(given_line(), "stazione di Orte", "pendenza,  0,   0"), given_train(),
                    "@L:1:1: warning: 'pendenza' stands before '[generale]' and is passed over "
                    "with its values: entries are read only after it; move it below "
                    "'[generale]'\n"
                    "pendenza,  0,   0\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        // The signal's code replaces the station's in cell 222.
        MessageCase{"approach_code_replaced", given_line(),
                    testing_support::train_source_with(
                        {"segnale,   11150,   1, 4, 0,  0, 0,    0,  0,0,0, 0"}),
                    "@T:20:13: warning: the repeat code 81 of the station PONTE GALERIA at 11000 m "
                    "in cell 222 is replaced by the 31 of the signal at 11150 m: a cell keeps one "
                    "repeat code, the one written last; move the signal at 11150 m to 10950 m or "
                    "less, or to 11500 m or more\n"
                    "stazione,   11000, 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, "
                    "PONTE GALERIA\n"
                    "            ^\n"
                    "@T:49:1: note: the signal at 11150 m writes 31 into cell 222\n"
                    "segnale,   11150,   1, 4, 0,  0, 0,    0,  0,0,0, 0\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"speed_out_of_order", given_line(),
                    testing_support::train_source_with({"velocita,   30000,    80",
                                                        "velocita,   31000,    60"}),
                    "@T:49:13: warning: 'velocita' at 30000 m is listed after the one at 33950 "
                    "m, but the entries take effect in the order written: its speed 80 km/h "
                    "holds from cell 680 (34000 m) on, not from 30000 m; list the 'velocita' "
                    "entries in increasing order of position\n"
                    "velocita,   30000,    80\n"
                    "            ^\n"
                    "@T:50:13: warning: 'velocita' at 31000 m lies behind cell 680 (34000 m), "
                    "where the one before it already takes effect: its speed 60 km/h holds from "
                    "cell 681 (34050 m) on, not from 31000 m; list the 'velocita' entries in "
                    "increasing order of position\n"
                    "velocita,   31000,    60\n"
                    "            ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 2 warnings\n",
                    tools::cli::kExitOk},
        // The entry before it keeps its one cell; at the same place as the
        // first entry, that one keeps none.
        MessageCase{"speed_in_the_cell_of_the_one_before", given_line(),
                    replacing(given_train(), "velocita,       0",
                              "velocita,       0,    60, velocita, 10, 100"),
                    "@T:9:37: warning: 'velocita' at 10 m falls in the cell of the one before "
                    "it, at 0 m: the one before it holds in no cell; give each entry a cell of "
                    "its own, 50 m apart\n"
                    "velocita,       0,    60, velocita, 10, 100\n"
                    "                                    ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"no_first_speed", given_line(),
                    replacing(given_train(), "velocita,       0", ""),
                    "@T:10:14: warning: the first 'velocita' entry is at 1300 m: the cells before "
                    "it, 0 to 25, get speed 0 km/h; add 'velocita, 0, <speed>' before it\n"
                    "velocita,    1300,   140\n"
                    "             ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"no_speed_at_all", given_line(), without(given_train(), "velocita"),
                    "@T: warning: the train source has no 'velocita' entry, so every cell gets "
                    "speed 0 km/h; add 'velocita, 0, <speed>' after '[generale]'\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"no_first_adhesion", given_line(),
                    replacing(given_train(), "aderenza", "aderenza,   500,    100"),
                    "@T:7:13: warning: the first 'aderenza' entry is at 500 m: the cells before "
                    "it, 0 to 9, get adhesion 0; add 'aderenza, 0, <adhesion>' before it\n"
                    "aderenza,   500,    100\n"
                    "            ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"progressives_cleared",
                    replacing(replacing(given_line(), "progressiva chilometrica uno",
                                        "progressiva chilometrica uno,    5000,    35000,    1"),
                              "progressiva chilometrica due",
                              "progressiva chilometrica due,    5000,    0,    0"),
                    given_train(),
                    "@L:4:34: warning: the kilometric progressives are all stored as 0: they are "
                    "sorted by their start, and two share the largest start (or, with starts "
                    "adding up to 0, none has an end above 0); give each progressive a start of "
                    "its own\n"
                    "progressiva chilometrica uno,    5000,    35000,    1\n"
                    "                                 ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"gradient_out_of_order",
                    testing_support::line_source_with({"pendenza,  20000,   1"}), given_train(),
                    "@L:82:12: warning: 'pendenza' at 20000 m is listed after the one at 34000 "
                    "m, but the entries take effect in the order written: its gradient 1 holds "
                    "from cell 681 (34050 m) on, not from 20000 m; list the 'pendenza' entries "
                    "in increasing order of position\n"
                    "pendenza,  20000,   1\n"
                    "           ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"curve_out_of_order",
                    testing_support::line_source_with({"curvas2,  5000,  100"}), given_train(),
                    "@L:82:11: warning: 'curvas2' at 5000 m is listed after the curve at 32950 "
                    "m, but curves are laid in the order written: the plan is already laid up to "
                    "metre 33250, so this curve changes nothing; list the curves in increasing "
                    "order of start\n"
                    "curvas2,  5000,  100\n"
                    "          ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"curve_inside_the_one_before",
                    testing_support::line_source_with({"curvas2,  33200,  200"}), given_train(),
                    "@L:82:11: warning: 'curvas2' at 33200 m starts inside the curve before it "
                    "(32950 m to 33250 m): the plan is already laid up to metre 33250, so only "
                    "its last 150 m are laid; start it at 33250 m or later\n"
                    "curvas2,  33200,  200\n"
                    "          ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"curve_of_no_length",
                    testing_support::line_source_with({"curvas2,  34000,  0"}), given_train(),
                    "@L:82:19: warning: 'curvas2' field n: a curve 0 m long lays no curve; give "
                    "its length\n"
                    "curvas2,  34000,  0\n"
                    "                  ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"tunnel_start_and_end_swapped",
                    testing_support::line_source_with({"montagna,   32050,  32000,  2"}),
                    given_train(),
                    "@L:82:21: warning: the tunnel from 32050 m to 32000 m ends before it starts "
                    "and covers no cell; its end must come after its start (are the two swapped?)\n"
                    "montagna,   32050,  32000,  2\n"
                    "                    ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"tunnel_shorter_than_its_cell",
                    testing_support::line_source_with({"montagna,   32000,  32020,  2"}),
                    given_train(),
                    "@L:82:21: warning: the tunnel from 32000 m to 32020 m covers no cell: its "
                    "cells run from round(start / 50) to round(end / 50 - 1), here 640 to 639; "
                    "make it end at 32050 m or later\n"
                    "montagna,   32000,  32020,  2\n"
                    "                    ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"tunnel_type_made_3",
                    testing_support::line_source_with({"montagna,   30500,  30550,  12"}),
                    given_train(),
                    "@L:82:29: warning: 'montagna' field type: stored as 3, not 2: it starts "
                    "150 m after the end of the tunnel before it (30300 m to 30350 m), and a "
                    "tunnel that starts 150 m or less after the previous one gets type 3; write "
                    "3, or leave more than 150 m between them\n"
                    "montagna,   30500,  30550,  12\n"
                    "                            ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"signal_time_raised", given_line(),
                    testing_support::train_source_with(
                        {"segnale,   20500,   2, 4, 0,  0, 0,    2,  2,0,0, 50"}),
                    "@T:49:51: warning: 'segnale' field tempo: stored as 101: the shortest time a "
                    "signal keeps is 101\n"
                    "segnale,   20500,   2, 4, 0,  0, 0,    2,  2,0,0, 50\n"
                    "                                                  ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        // Raised to 101 and then dropped: only the drop is told.
        MessageCase{"signal_time_dropped", given_line(),
                    testing_support::train_source_with(
                        {"segnale,   20500,   1, 4, 0,  0, 0,    0,  0,0,0, 50"}),
                    "@T:49:51: warning: 'segnale' field tempo: dropped: only a signal with sx = 2 "
                    "keeps its time (this one has sx = 1); set sx to 2, or tempo to 0\n"
                    "segnale,   20500,   1, 4, 0,  0, 0,    0,  0,0,0, 50\n"
                    "                                                  ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{
            "slowdown_without_length_or_warning_board", given_line(),
            testing_support::train_source_with({"rallentamento,   1000,   60,   0,   0,   1,   0"}),
            "@T:49:32: warning: 'rallentamento' field length: the slowdown's end falls "
            "in its start cell 21, which the start takes: it has no end; lengthen it so "
            "that its end falls in a later cell\n"
            "rallentamento,   1000,   60,   0,   0,   1,   0\n"
            "                               ^\n"
            "@T:49:42: warning: 'rallentamento' field f_ta: dropped: a slowdown starting "
            "at 1500 m or less has no warning board, and so no pre-warning cells\n"
            "rallentamento,   1000,   60,   0,   0,   1,   0\n"
            "                                         ^\n"
            "no fault (status 0)\n"
            "0 errors, 2 warnings\n",
            tools::cli::kExitOk},
        MessageCase{"station_values_dropped", given_line(),
                    replacing(replacing(given_train(), "stazione,   11000",
                                        "stazione,   11000, 12,  400,  0, 3, 0,  1,1,0,  4,1,1,  "
                                        "  0,   0, 0, 0, PONTE GALERIA"),
                              "stazione,   35000",
                              "stazione,   35000,  5,  800,  1, 0, 1,  1,1,0,  2,1,1,    0,  "
                              "10,39, 0, ROMA TERMINI"),
                    "@T:20:34: warning: 'stazione' field f5: stored as 0: only a station 600 m or "
                    "longer keeps it\n"
                    "stazione,   11000, 12,  400,  0, 3, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, "
                    "PONTE GALERIA\n"
                    "                                 ^\n"
                    "@T:27:37: warning: 'stazione' field f6: stored as 0, and the platform is not "
                    "lengthened: stations of kind 5 to 8 do not keep it\n"
                    "stazione,   35000,  5,  800,  1, 0, 1,  1,1,0,  2,1,1,    0,  10,39, 0, ROMA "
                    "TERMINI\n"
                    "                                    ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 2 warnings\n",
                    tools::cli::kExitOk},
        MessageCase{"board_replaced_by_a_station_marker",
                    testing_support::line_source_with({"cartello_indicatore,  11100,   (X)(Y)"}),
                    given_train(),
                    "@T:20:13: warning: the marker of the station PONTE GALERIA at 11000 m takes "
                    "cell 223 from the name board at 11100 m, which is lost there: a station's "
                    "marker, in cell round(end / 50 - 1), replaces whatever the cell holds; move "
                    "the name board at 11100 m to 11050 m or less, or to 11150 m or more\n"
                    "stazione,   11000, 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, "
                    "PONTE GALERIA\n"
                    "            ^\n"
                    "@L:82:1: note: the name board at 11100 m stood in cell 223\n"
                    "cartello_indicatore,  11100,   (X)(Y)\n"
                    "^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"board_speed_off_the_steps",
                    testing_support::line_source_with(
                        {"indicatori_vmax,  33000,  142,  150,  160,  0,  140,  150,  160,  0"}),
                    given_train(),
                    "@L:82:27: warning: 'indicatori_vmax' field vA: board speeds go in steps of 5 "
                    "from 0 to 495 km/h; 142 km/h makes value_a 2868, which reads as 140 and 340 "
                    "km/h\n"
                    "indicatori_vmax,  33000,  142,  150,  160,  0,  140,  150,  160,  0\n"
                    "                          ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk},
        MessageCase{"abbattimento_value_dropped", given_line(),
                    testing_support::train_source_with({"abbattimento,   20000,   -5"}),
                    "@T:49:26: warning: 'abbattimento' field w: dropped: only a value above 0 is "
                    "kept, so the marker has no value; write 0 for a marker without value\n"
                    "abbattimento,   20000,   -5\n"
                    "                         ^\n"
                    "no fault (status 0)\n"
                    "0 errors, 1 warning\n",
                    tools::cli::kExitOk}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is no source at all would bury the first warnings.
TEST_F(Check, WarningsOfOneFileStopAfterFifty) {
  std::vector<std::string> train = given_train();
  // Sixty misspelt keywords go in just before the last line, the closing '[fine]', so they stand
  // among the entries the train source reads and each one draws the keyword warning. Sixty is more
  // than the fifty shown for one file, so the cap is reached with ten to spare.
  train.insert(train.end() - 1, 60, "pendnza");
  // The line source is left as given, so every warning in the report comes from the train source,
  // the one file the cap applies to here.
  write_sources(given_line(), train);
  const std::string out = check().out;
  size_t warnings = 0;
  // Counts the occurrences of ': warning: ' in stdout, stepping one byte past each match so that
  // none is counted twice.
  for (size_t at = out.find(": warning: "); at != std::string::npos;
       at = out.find(": warning: ", at + 1))
    ++warnings;
  // 51 is the fifty warnings shown plus the line saying that the rest are not shown, which the
  // next expectation finds by its words.
  EXPECT_EQ(warnings, 51u);
  // The closing line tells the reader that the report stops short, so a long report is not taken
  // for the whole count.
  EXPECT_NE(out.find("warning: more warnings in this file are not shown"), std::string::npos);
}

// A hand-made result: `warnings` warnings at `offsets` of one line source
// `line`, so that the report's own bounds are tested whatever the compile
// caps itself.
compiler::CompileResult warned_line(const std::string& line, const std::vector<size_t>& offsets) {
  // The result carries only a line source's path and text and the diagnostics. diagnostics_text
  // and report_json are given nothing else, so these tests need neither a folder nor a compile.
  compiler::CompileResult result;
  // A made-up path: the expected reports begin with it, and no file of that name is read.
  result.line_source_path = "/s/L.txt";
  result.line_source_text = "[generale]\r\n" + line + "\r\n";
  const size_t start = std::string("[generale]\r\n").size();
  // One warning per offset, in the order given; repeated offsets, as in the cap test, give one
  // warning each.
  for (size_t offset : offsets) {
    compiler::Diagnostic d;
    d.severity = compiler::Diagnostic::Severity::kWarning;
    d.at = {true, FileKind::kLineSource, 2, static_cast<int>(offset) + 1, start + offset, 1};
    // A one-letter message keeps each expected report down to the place and the quoted window.
    d.message = "w";
    result.diagnostics.push_back(d);
  }
  return result;
}

// A long line is quoted as a window of about 200 bytes around the caret,
// cut between characters, "…" where it is cut; the column stays the line's.
TEST(CheckReport, ALongLineIsQuotedAsAWindowAroundTheCaret) {
  std::string digits;
  for (int i = 0; i < 50; ++i) digits += "0123456789";  // 500 bytes
  std::string wide;                                     // "à" x 150, "xx", "à" x 150: 602 bytes
  // Letters start only at even byte offsets in each half, which puts the two 'x' at bytes 300 and
  // 301.
  for (int i = 0; i < 150; ++i) wide += "\u00E0";
  wide += "xx";
  for (int i = 0; i < 150; ++i) wide += "\u00E0";
  // A run of n blanks; the caret's indent counts characters, and a leading '…' is one of them.
  const auto blanks = [](size_t n) { return std::string(n, ' '); };
  // The window for 'middle': offset 250 takes bytes 150 to 350, 100 on either side, and cuts both
  // ends, so '…' opens and closes it. The caret stands 100 characters into the window plus the
  // leading '…', so 101 blanks, while the column, 251, counts in the whole line. Near an end the
  // window stays 200 bytes and loses the '…' on that side: 'near_the_end' shows bytes 300 to 500
  // with 1 + 195 blanks.
  struct Case {
    const char* name;
    std::string line;
    size_t offset;
    std::string report;
  } cases[] = {
      {"middle", digits, 250,
       "/s/L.txt:2:251: warning: w\n\u2026" + digits.substr(150, 200) + "\u2026\n" + blanks(101) +
           "^\n"},
      {"near_the_start", digits, 10,
       "/s/L.txt:2:11: warning: w\n" + digits.substr(0, 200) + "\u2026\n" + blanks(10) + "^\n"},
      {"near_the_end", digits, 495,
       "/s/L.txt:2:496: warning: w\n\u2026" + digits.substr(300) + "\n" + blanks(196) + "^\n"},
      {"exactly_200_bytes", digits.substr(0, 200), 199,
       "/s/L.txt:2:200: warning: w\n" + digits.substr(0, 200) + "\n" + blanks(199) + "^\n"},
      // Byte 201 is inside an "à", and so is byte 401: each cut moves to a
      // character's edge; the column counts characters (150 + 1).
      {"cut_between_characters", wide, 301,
       "/s/L.txt:2:152: warning: w\n\u2026" + wide.substr(202, 198) + "\u2026\n" + blanks(51) +
           "^\n"},
  };
  // In the wide case the window would run from byte 201 to 401; its start moves forward to 202 and
  // its end back to 400, giving 198 bytes. Before the caret in it stand 98 bytes of 'à' (49
  // characters) and the first 'x', 50 characters, plus the leading '…': 51 blanks. The column,
  // 152, is the 150 letters, the first 'x', then the caret's 'x'.
  for (const Case& c : cases) {
    // Adds the case name to any failure inside this iteration.
    SCOPED_TRACE(c.name);
    const compiler::CompileResult result = warned_line(c.line, {c.offset});
    // The expected text holds only the place, window and caret lines: diagnostics_text renders the
    // diagnostics without the summary that check prints after them.
    const std::string text = tools::cli::diagnostics_text(result);
    EXPECT_EQ(text, c.report);
    // A cut inside a two-byte letter would leave a lone byte, so the whole report must stay valid
    // UTF-8.
    EXPECT_TRUE(platform::is_utf8(text));
    const nlohmann::json j = tools::cli::report_json(result);
    // The JSON source_line must equal the report's second line, the text between its first and
    // second newline, so the window, its '…' and its cuts are the same in both forms.
    EXPECT_EQ(
        j["diagnostics"][0]["source_line"],
        c.report.substr(c.report.find('\n') + 1,
                        c.report.find('\n', c.report.find('\n') + 1) - c.report.find('\n') - 1));
  }
}

// Warnings are capped in the report as the compile caps errors: the first
// hundred are shown, and the rest counted.
TEST(CheckReport, WarningsPastTheFirstHundredAreCounted) {
  // Three totals: exactly the cap of one hundred, one over it, and far over it, to test both the
  // singular and a thousands separator.
  struct Case {
    size_t warnings;
    const char* last_line;  // "" for none
  } cases[] = {{100, ""}, {101, "and 1 more warning\n"}, {8150, "and 8,050 more warnings\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warnings);
    // A line of c.warnings bytes with every warning at offset 0, so each one shows the same short
    // window and only their number changes.
    const compiler::CompileResult result =
        warned_line(std::string(c.warnings, 'x'), std::vector<size_t>(c.warnings, 0));
    // The text holds the diagnostics and the count of those not shown.
    const std::string text = tools::cli::diagnostics_text(result);
    size_t shown = 0;
    for (size_t at = text.find(": warning: "); at != std::string::npos;
         at = text.find(": warning: ", at + 1))
      ++shown;
    // One hundred are shown, whatever the total.
    EXPECT_EQ(shown, 100u);
    // After the last caret line comes nothing at 100 warnings, 'and 1 more warning' at 101, and at
    // 8150 'and 8,050 more warnings', which is 8150 - 100 with a thousands comma. A failure prints
    // the last 80 bytes, where the count line stands.
    EXPECT_TRUE(text.ends_with(std::string("^\n") + c.last_line)) << text.substr(text.size() - 80);
    const nlohmann::json j = tools::cli::report_json(result);
    // The JSON lists the same hundred diagnostics.
    EXPECT_EQ(j["diagnostics"].size(), 100u);
    // The warnings field keeps the full total, shown or not: 8150 in the last case.
    EXPECT_EQ(j["warnings"], c.warnings);
    // value() reads 0 when the key is absent, so at exactly 100 the field may be left out or be 0;
    // above the cap it must be the number not shown.
    EXPECT_EQ(j.value("warnings_not_shown", size_t{0}), c.warnings - 100);
  }
}

// A slowdown that starts at 1500 m has no warning board, so its
// pre-warning is dropped and said; one metre later it has both.
TEST_F(Check, APreWarningIsDroppedUpToTheSlowdownStartOf1500MetresAndNoFurther) {
  // The part of the warning on the f_ta field saying that the pre-warning was dropped because the
  // slowdown starts too early.
  const std::string dropped = "field f_ta: dropped: a slowdown starting at 1500 m or less";
  // 1500 m is the last start that drops the pre-warning and says so. At 1501 m the slowdown has
  // its warning board, so the field is kept and nothing is said about it.
  for (const auto& [start, said] : {std::pair{"1500", true}, std::pair{"1501", false}}) {
    // Names the start in any failure message.
    SCOPED_TRACE(start);
    // In place of the signal at 1500 m, whose cell the slowdown would take.
    write_sources(given_line(), replacing(given_train(), "segnale,    1500",
                                          std::string("rallentamento,   ") + start +
                                              ",   60,   500,   0,   1,   0"));
    const ToolOutcome result = check();
    // Only the presence of the phrase is compared; on failure the whole report is printed.
    EXPECT_EQ(result.out.find(dropped) != std::string::npos, said) << result.out;
  }
}

// The positions a hint names clear what it is about under the compiler's
// own rounding, and the next position of 50 m inside them does not: the
// station PONTE GALERIA at 11000 m has its marker in cell 223 and its
// approach codes in cells 219 to 222.
TEST_F(Check, ThePositionsAHintNamesClearTheConflict) {
  // Entry templates with '%' where the position goes. The signal is the one of
  // approach_code_replaced, with sx = 1, and the board has the same text as in
  // board_replaced_by_a_station_marker, so each case moves only the entry that a hint names.
  const std::string signal = "segnale,   %,   1, 4, 0,  0, 0,    0,  0,0,0, 0";
  const std::string board = "cartello_indicatore,  %,   (X)(Y)";
  const std::string slowdown = "rallentamento,   %,   60,   500,   0,   0,   0";
  // Returns entry with its first '%' replaced by position; entry is taken by value, so the
  // templates stay intact for the next case.
  const auto at = [](std::string entry, const char* position) {
    return entry.replace(entry.find('%'), 1, position);
  };
  struct Case {
    std::vector<std::string> line;
    std::vector<std::string> train;
    // clear means the check must report neither conflict. The false cases sit at the first 50 m
    // step inside the range that a hint rules out, and the conflict must still be reported there.
    bool clear;
  };
  // Each bound a hint names is tried together with the next step inside it. For the signal, 10950
  // and 11500 m clear and 11000 and 11450 m do not. For the board, 11050 and 11150 m clear and
  // 11100 m does not. For the slowdown, 17150 and 17300 m clear and 17250 m does not.
  const Case cases[] = {
      // "move the signal at 11150 m to 10950 m or less, or to 11500 m or more"
      {given_line(), testing_support::train_source_with({at(signal, "10950")}), true},
      {given_line(), testing_support::train_source_with({at(signal, "11500")}), true},
      {given_line(), testing_support::train_source_with({at(signal, "11000")}), false},
      {given_line(), testing_support::train_source_with({at(signal, "11450")}), false},
      // "move the name board at 11100 m to 11050 m or less, or to 11150 m or more"
      {testing_support::line_source_with({at(board, "11050")}), given_train(), true},
      {testing_support::line_source_with({at(board, "11150")}), given_train(), true},
      {testing_support::line_source_with({at(board, "11100")}), given_train(), false},
      // "move the slowdown at 17250 m to start at 17150 m or at 17300 m", in
      // place of the header before the stations: the marker of MURATELLA
      // is in cell 346, and at 17200 m the slowdown's warning
      // board would take the signal's cell 321
      {given_line(), replacing(given_train(), "[stazioni]", at(slowdown, "17150")), true},
      {given_line(), replacing(given_train(), "[stazioni]", at(slowdown, "17300")), true},
      {given_line(), replacing(given_train(), "[stazioni]", at(slowdown, "17250")), false},
      // "move its position to 26650 m or later"
      {given_line(),
       replacing(given_train(), "stazione,   26650",
                 "stazione,   26650,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, X"),
       true},
  };
  // No SCOPED_TRACE here: a failing case is known by the report printed with it.
  for (const Case& c : cases) {
    // Both sources are written again in each case, so nothing carries over from the case before.
    write_sources(c.line, c.train);
    const ToolOutcome result = check();
    // The phrases of the two conflict warnings, the replaced approach code and the lost board;
    // either one in the report means the entry still clashes.
    const bool conflict = result.out.find("is replaced by") != std::string::npos ||
                          result.out.find("which is lost there") != std::string::npos;
    EXPECT_EQ(!conflict, c.clear) << result.out;
    if (c.clear) {
      // A clear case must also compile with no fault at all, so the place a hint suggests does not
      // trade the conflict for a refusal.
      EXPECT_NE(result.out.find("no fault (status 0)\n"), std::string::npos) << result.out;
    }
  }
}

TEST_F(Check, WerrorMakesAWarningFailTheCheck) {
  // A misspelt keyword in the line source, which is a warning and nothing more.
  write_sources(testing_support::line_source_with({"pendnza, 3000, 0"}), given_train());
  // Without the option, a warning alone leaves the exit at kExitOk.
  EXPECT_EQ(check().status, tools::cli::kExitOk);
  // With --werror, appended after the names, the same single warning gives kExitStatus, the status
  // of an error.
  EXPECT_EQ(check({"--werror"}).status, tools::cli::kExitStatus);
  // The given sources overwrite the misspelt ones in the same folder.
  write_given_sources();
  // The given sources draw no warning, so they still pass with --werror: the option fails only a
  // check that has warnings.
  EXPECT_EQ(check({"--werror"}).status, tools::cli::kExitOk);
}

TEST_F(Check, JsonGivesTheSameReportAsOneObject) {
  // The same range-rule fault as range_rule_train_source, asked for with --json: the report is one
  // JSON object on stdout.
  write_sources(given_line(), testing_support::train_source_with({"velocita,   41901,    80"}));
  ToolOutcome result = check({"--json"});
  // The JSON form keeps the exit status of the text form, kExitStatus for an error.
  EXPECT_EQ(result.status, tools::cli::kExitStatus);
  // parse throws unless stdout holds exactly one JSON document, so any text around the object
  // fails the test.
  const nlohmann::json report = nlohmann::json::parse(result.out);
  const std::string meaning =
      "an entry lies too close to the end of the line, or outside its tables";
  // status, position and message describe what the compile records. The error object repeats the
  // meaning and adds the status and position, as the text report's first line does.
  EXPECT_EQ(report["status"], 15);
  // 41901 m is one metre past the 41900 m that the range rule accepts on this line.
  EXPECT_EQ(report["position"], 41901);
  EXPECT_EQ(report["message"], meaning);
  EXPECT_EQ(report["ended_by_errore"], false);
  EXPECT_EQ(report["error"], (nlohmann::json{{"file", path(FileKind::kTrainSource)},
                                             {"line", 49},
                                             {"column", 13},
                                             {"source_line", "velocita,   41901,    80"},
                                             {"message", meaning + " (status 15, at 41901 m)"}}));
  // The range-rule note has no place in a source, so each of its place fields is JSON null rather
  // than missing, just as its text line has no path prefix.
  EXPECT_EQ(report["notes"],
            (nlohmann::json{{{"file", nullptr},
                             {"line", nullptr},
                             {"column", nullptr},
                             {"source_line", nullptr},
                             {"message",
                              "the range rule accepts positions up to 41900 m on this line (last "
                              "cell 840)"}}}));
  // ASSERT stops the test before diagnostics[0] is read, should the list be empty.
  ASSERT_EQ(report["diagnostics"].size(), 1u);
  // The diagnostic's code is the status number, 15, and its severity is a word.
  EXPECT_EQ(report["diagnostics"][0]["code"], 15);
  EXPECT_EQ(report["diagnostics"][0]["severity"], "error");
}

// --- Every fault at once --------------------------------------------------------------

// The compile stops at its first fault; check reads on past it and reports
// each later fault too, after what the compile recorded, and counts them.
TEST_F(Check, ReportsEveryIndependentFaultAfterTheOneTheCompileRecords) {
  write_sources(testing_support::line_source_with(
                    {"pendenza, 3000", "pendenza, 34500, 0", "montagna, 5000-5600, 2"}),
                testing_support::train_source_with(
                    {"stazione,   17175, 21,  400,  0, 0, 0,  0,0,0,  4,1,1,    0,   0, 0, 0, X",
                     "velocita,   41901,    80"}));
  // Text form first; the same sources are checked again with --json below.
  ToolOutcome text = check();
  EXPECT_EQ(text.status, tools::cli::kExitStatus);
  EXPECT_EQ(
      text.out,
      with_paths(
          "@L:82:1: error: a source could not be read as its fields require: a read past the end "
          "of a source, a number that does not fit its field, or bytes that are not Windows-1252 "
          "text (status 25): 'pendenza' at line 82 has 1 of its 2 numbers; the 2nd (g) was read "
          "from line 83: a number was expected, found 'pendenza'; a value or a comma is missing on "
          "line 82\n"
          "pendenza, 3000\n"
          "^\n"
          "@L:83:1: note: field g of that entry was read here\n"
          "pendenza, 34500, 0\n"
          "^\n"
          "@L:84:11: error: a source could not be read as its fields require: a read past the end "
          "of a source, a number that does not fit its field, or bytes that are not Windows-1252 "
          "text (status 25): 'montagna' field start: a number was expected, found '5000-5600'; "
          "'5000-5600' is one field: write each number as a field of its own, apart by a comma\n"
          "montagna, 5000-5600, 2\n"
          "          ^\n"
          "@T:49:13: error: a station position is not a multiple of 50 (status 8, at 17175 m)\n"
          "stazione,   17175, 21,  400,  0, 0, 0,  0,0,0,  4,1,1,    0,   0, 0, 0, X\n"
          "            ^\n"
          "@T:50:13: error: an entry lies too close to the end of the line, or outside its tables "
          "(status 15, at 41901 m)\n"
          "velocita,   41901,    80\n"
          "            ^\n"
          "note: the range rule accepts positions up to 41900 m on this line (last cell 840)\n"
          "4 errors (3 found by reading on past the fault that stops the compile), 0 warnings; "
          "compile records status 25\n"));
  // The JSON gives the same picture, checked key by key.
  ToolOutcome json = check({"--json"});
  const nlohmann::json report = nlohmann::json::parse(json.out);
  // status describes the compile's own fault, the first one, while errors counts all four.
  EXPECT_EQ(report["status"], 25);
  EXPECT_EQ(report["errors"], 4);
  EXPECT_EQ(report["warnings"], 0);
  EXPECT_EQ(report["error"]["line"], 82);
  ASSERT_EQ(report["diagnostics"].size(), 4u);
  // Codes in report order: the two read failures, then the station's 8, then the range rule's 15.
  const int codes[] = {25, 25, 8, 15};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(report["diagnostics"][i]["code"], codes[i]) << i;
    // Only the first diagnostic is the compile's own; every later one carries past_the_stop.
    EXPECT_EQ(report["diagnostics"][i]["past_the_stop"], i > 0) << i;
  }
}

// A fault that the entry passed over may have caused is marked so.
TEST_F(Check, MarksAFaultThatMayFollowFromAnEarlierOne) {
  // The plan may reach metre 1000000: the first curve passes it, and the
  // second starts where the first left the plan.
  write_sources(replacing(testing_support::line_source_with(
                              {"curvas1, 999000, 5000", "curvas1, 999500, 1000"}),
                          "lunghezza percorso", "lunghezza percorso,    1000000"),
                given_train());
  // The first curve runs 5000 m from 999000, past metre 1000000, and is refused. The second starts
  // at 999500, inside the stretch the first would have laid, and runs to 1000500. Both get status
  // 103, and the second gets a note pointing back at the first, since that entry was passed over
  // and may be why the second fails. The summary counts one of the two as found by reading on.
  ToolOutcome text = check();
  EXPECT_EQ(text.out, with_paths("@L:82:18: error: a curve keyword holds none of the digits 1 to "
                                 "6, or a curve runs beyond metre 1000000 (status 103)\n"
                                 "curvas1, 999000, 5000\n"
                                 "                 ^\n"
                                 "@L:83:18: error: a curve keyword holds none of the digits 1 to "
                                 "6, or a curve runs beyond metre 1000000 (status 103)\n"
                                 "curvas1, 999500, 1000\n"
                                 "                 ^\n"
                                 "@L:82:1: note: possibly a consequence of the fault of the curve "
                                 "at 999000 m, which was passed over\n"
                                 "curvas1, 999000, 5000\n"
                                 "^\n"
                                 "2 errors (1 found by reading on past the fault that stops the "
                                 "compile), 0 warnings; compile records status 103\n"));
}

// A gradient or speed that no cell holds fails where the cells are given it,
// at the next entry of its kind. The fault is told once, with a note at the
// field that holds the value; the entries after it read on with their own
// values, so none of them is told as a fault of its own.
struct CarriedValueCase {
  // in_line_source picks the source in which the text replaced is swapped for by; expected is one
  // excerpt of the report, marks included.
  std::string name;
  bool in_line_source;
  std::string replaced, by;
  std::string expected;
};

// The Check fixture with a CarriedValueCase parameter.
class CarriedValue : public Check, public testing::WithParamInterface<CarriedValueCase> {};

// Writes the given sources with one substitution in the chosen one. It then checks that the
// excerpt is there, that no later entry is blamed on the carried value, and that the summary
// counts a single error.
TEST_P(CarriedValue, IsToldOnceWithANoteAtItsCause) {
  const CarriedValueCase& c = GetParam();
  if (c.in_line_source)
    write_sources(replacing(given_line(), c.replaced, c.by), given_train());
  else
    write_sources(given_line(), replacing(given_train(), c.replaced, c.by));
  ToolOutcome text = check();
  // find rather than equality: the report holds more than the excerpt, such as its summary.
  EXPECT_NE(text.out.find(with_paths(c.expected)), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("possibly a consequence"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n1 error, "), std::string::npos) << text.out;
  // The exit is that of an error, kExitStatus, since the compile records status 25.
  EXPECT_EQ(text.status, tools::cli::kExitStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Check, CarriedValue,
    testing::Values(
        CarriedValueCase{
            "gradient", true, "pendenza,  6350", "pendenza,  6350,  15550,   2",
            "@L:40:1: error: a source could not be read as its fields require: a read past the "
            "end of a source, a number that does not fit its field, or bytes that are not "
            "Windows-1252 text (status 25): 'pendenza': value out of range for a cell's gradient\n"
            "pendenza,  15550,   2\n"
            "^\n"
            "@L:39:19: note: the gradient 15550 per mille given here is what the cells after it "
            "would take\n"
            "pendenza,  6350,  15550,   2\n"
            "                  ^\n"},
        CarriedValueCase{
            "speed", false, "velocita,    1300,   140", "velocita,    1300,   1400",
            "@T:11:1: error: a source could not be read as its fields require: a read past the "
            "end of a source, a number that does not fit its field, or bytes that are not "
            "Windows-1252 text (status 25): 'velocita': value out of range for a cell's speed "
            "limit (speed / 5)\n"
            "velocita,   10400,    80\n"
            "^\n"
            "@T:10:22: note: the speed 1400 km/h given here is what the cells after it would "
            "take\n"
            "velocita,    1300,   1400\n"
            "                     ^\n"}),
    [](const testing::TestParamInfo<CarriedValueCase>& info) { return info.param.name; });

// The line pass refused an entry and the train pass read on to its first
// signal: the note that says so belongs to the refusal, also when the train
// pass gave a warning in between.
TEST_F(Check, TiesTheCarriedStatusNoteToTheFaultThatSetIt) {
  // The curve moved to 90650 m breaks the range rule in the line pass, which sets the status. The
  // speed changed to 142 km/h draws a warning from the train pass, which reads on until its first
  // signal. The excerpt keeps the range-rule note and the carried-status note next to each other,
  // so the warning cannot come between a fault and the note that belongs to it.
  write_sources(replacing(given_line(), "curvas6,  650,  300", "curvas6,  90650,  300"),
                replacing(given_train(), "velocita,    1300,   140", "velocita,    1300,   142"));
  ToolOutcome text = check();
  EXPECT_NE(text.out.find(with_paths(
                "note: the range rule accepts positions up to 41900 m on this line (last cell "
                "840)\n"
                "@T:30:1: note: the train pass went on with the status set and stopped here; the "
                "compile records this entry's position, 1500 m\n")),
            std::string::npos)
      << text.out;
}

// A long field is quoted cut at 37 bytes; the cut falls between two
// characters, so the text and the JSON both stay whole UTF-8.
struct LongExcerptCase {
  const char* name;
  std::string train_line;  // replaces the station at 26650 m
  std::string quoted;      // what the message says it found
  friend void PrintTo(const LongExcerptCase& c, std::ostream* os) { *os << c.name; }
};

class CheckLongExcerpt : public Check, public ::testing::WithParamInterface<LongExcerptCase> {};

// Runs check twice on the same sources, first in text form and then with --json, and expects a
// fault in both.
TEST_P(CheckLongExcerpt, IsCutBetweenCharactersInTextAndJson) {
  const LongExcerptCase& c = GetParam();
  write_sources(given_line(), replacing(given_train(), "stazione,   26650", c.train_line));
  // The quoted excerpt ends the message, and so ends its line in the text report.
  const std::string expected_end = "found '" + c.quoted + "'\n";
  ToolOutcome text = check();
  // The missing number makes it an error, so the exit is kExitStatus.
  EXPECT_EQ(text.status, tools::cli::kExitStatus);
  // A cut in the middle of a two-byte letter would fail here.
  EXPECT_TRUE(platform::is_utf8(text.out)) << text.out;
  EXPECT_NE(text.out.find(expected_end), std::string::npos) << text.out;

  ToolOutcome json = check({"--json"});
  EXPECT_EQ(json.status, tools::cli::kExitStatus);
  // In JSON form nothing goes to stderr either.
  EXPECT_EQ(json.err, "");
  // accept comes before parse: a lone byte left by a bad cut could make the output unparsable, and
  // accept turns that into a plain test failure with the output printed, instead of an exception.
  ASSERT_TRUE(nlohmann::json::accept(json.out)) << json.out;
  const std::string message = nlohmann::json::parse(json.out)["error"]["message"];
  // The JSON message must end with the same excerpt as the text: everything from the last ', found
  // ' to the end.
  EXPECT_EQ(message.substr(message.rfind(", found '")), ", found '" + c.quoted + "'");
}

// In the first case the station has one number fewer than the given ones, so the name stands where
// a number is read. The excerpt keeps 'PONTE GALERIA - FIERA DI ROMA E CITT', 36 bytes, and then
// adds '...'.
INSTANTIATE_TEST_SUITE_P(
    OutsideAscii, CheckLongExcerpt,
    ::testing::Values(
        // A number missing: the name is read where a number stands, and
        // byte 37 is the second of "À".
        LongExcerptCase{"a_name_where_a_number_stands",
                        "stazione,   26650,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, "
                        "PONTE GALERIA - FIERA DI ROMA E CITTÀ DELLA SCIENZA",
                        "PONTE GALERIA - FIERA DI ROMA E CITT..."},
        // Thirty "à", 60 bytes: 37 would split the nineteenth.
        LongExcerptCase{"a_number_written_as_letters",
                        "stazione,   26650,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, " +
                            [] {
                              // Built in a lambda so that the 30 letters can sit inline in the
                              // case.
                              std::string a;
                              for (int i = 0; i < 30; ++i) a += "à";
                              return a;
                            }() +
                            ", ROMA OSTIENSE",
                        [] {
                          // The excerpt is 18 letters, 36 bytes, then '...', since the 19th letter
                          // takes bytes 37 and 38.
                          std::string a;
                          for (int i = 0; i < 18; ++i) a += "à";
                          return a + "...";
                        }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Check, JsonNotesCarryTheirEntries) {
  write_sources(given_line(), testing_support::train_source_with(
                                  {"segnale,    4750,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                                   "segnale,    4700,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                                   "segnale,    4650,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                                   "rallentamento,   5000,   80,   500,   0,   0,   0"}));
  // Only the JSON form is checked here; the text form of the same sources is pinned by
  // no_room_before_a_slowdown.
  const nlohmann::json report = nlohmann::json::parse(check({"--json"}).out);
  EXPECT_EQ(report["status"], 12);
  EXPECT_EQ(report["position"], 5050);
  // Three notes, one per taken cell, in the order the text report gives them: cells 96, 95, 94.
  ASSERT_EQ(report["notes"].size(), 3u);
  EXPECT_EQ(report["notes"][2]["line"], 51);
  EXPECT_EQ(report["notes"][2]["column"], 1);
  EXPECT_EQ(report["notes"][2]["message"],
            "cell 94, 350 m before the start, is taken by the signal at 4650 m");
}

// --- The built-in scenario, exit statuses, the folder ---------------------------------

TEST_F(Check, TheBuiltInScenarioHasNoFault) {
  // The given sources, unchanged. The text report says "no fault" in two lines with nothing on
  // stderr. The JSON object is compared whole, so every key is pinned: null for position and
  // error, empty arrays for notes and diagnostics.
  write_given_sources();
  ToolOutcome text = check();
  EXPECT_EQ(text.status, tools::cli::kExitOk);
  EXPECT_EQ(text.out, "no fault (status 0)\n0 errors, 0 warnings\n");
  EXPECT_EQ(text.err, "");
  // The JSON form of the same run also exits kExitOk.
  ToolOutcome json = check({"--json"});
  EXPECT_EQ(json.status, tools::cli::kExitOk);
  EXPECT_EQ(nlohmann::json::parse(json.out),
            (nlohmann::json{{"status", 0},
                            {"position", nullptr},
                            {"message", "no fault"},
                            {"ended_by_errore", false},
                            {"error", nullptr},
                            {"notes", nlohmann::json::array()},
                            {"errors", 0},
                            {"warnings", 0},
                            {"diagnostics", nlohmann::json::array()}}));
}

// Faults that end the compile give kExitErrore rather than kExitStatus. Only the train source is
// written, so the line source is missing: the compile records status 101, and the report names the
// line source with no line or column.
TEST_F(Check, AFaultThatEndsTheCompileGivesStatus3) {
  // No line source: the compile would end with " Errore n. 101".
  ASSERT_FALSE(testing_support::write_source(platform::default_env(), path(FileKind::kTrainSource),
                                             given_train()));
  // The missing line source is reported, not treated as a platform failure: stdout holds the
  // report.
  ToolOutcome missing = check();
  EXPECT_EQ(missing.status, tools::cli::kExitErrore);
  EXPECT_EQ(missing.out, with_paths("@L: error: the line source file does not exist (status 101)\n"
                                    "1 error, 0 warnings; compile records status 101\n"));

  // A speed board at metre 0 takes cell 1, the slot of the fixed values.
  write_sources(testing_support::line_source_with(
                    {"indicatori_vmax,  0,  140,  150,  160,  0,  140,  150,  160,  0"}),
                given_train());
  // The speed board at 0 m fails with status 1250, also kExitErrore. Its caret is at column 19,
  // the position field, and its note has no place, so the note has no path prefix.
  ToolOutcome slot = check();
  EXPECT_EQ(slot.status, tools::cli::kExitErrore);
  EXPECT_EQ(slot.out,
            with_paths("@L:82:19: error: the slot of the fixed values is taken: a feature near "
                       "metre 0 gave cell 1 a first value, or service record 85 already holds "
                       "word_a (status 1250)\n"
                       "indicatori_vmax,  0,  140,  150,  160,  0,  140,  150,  160,  0\n"
                       "                  ^\n"
                       "note: cell 1 is taken by the maximum-speed board at 0 m\n"
                       "1 error, 0 warnings; compile records status 1250\n"));
}

// The compile could not go on without it: a file error, as compile reports it.
TEST_F(Check, AMissingTrainSourceIsAFileErrorNamedByItsRealPath) {
  // Only the line source is written. A missing train source is not reported as a fault of the
  // scenario but as a platform failure: exit kExitPlatform, nothing on stdout, and stderr starting
  // with 'scenarioc: cannot open' and the train source's path. The missing line source above, by
  // contrast, gets a report.
  ASSERT_FALSE(testing_support::write_source(platform::default_env(), path(FileKind::kLineSource),
                                             given_line()));
  // stdout stays empty: there is no report at all.
  ToolOutcome result = check();
  EXPECT_EQ(result.status, tools::cli::kExitPlatform);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind(with_paths("scenarioc: cannot open '@T': "), 0), 0u) << result.err;
}

TEST_F(Check, BadUsageOrAnUnreadableSourceGivesStatus2AndNoReport) {
  write_given_sources();
  // The sources exist, but the folder named is a subfolder that does not; stdout stays empty and
  // stderr says there is no such folder.
  ToolOutcome no_folder = scenarioc(
      {"check", folder_ + "/missing", "--scenario", kGivenScenario, "--train", kGivenTrain});
  EXPECT_EQ(no_folder.status, tools::cli::kExitPlatform);
  EXPECT_EQ(no_folder.out, "");
  EXPECT_NE(no_folder.err.find("no such folder"), std::string::npos) << no_folder.err;

  // FaultEnv wraps the default env and makes a read fail, so the same sources become unreadable.
  // run_scenarioc runs the tool on that env, and the result is the platform exit, no report, and a
  // stderr line starting with the tool's name.
  platform::FaultEnv env(platform::default_env());
  env.fail_nth(platform::Op::kRead, 1);
  ToolOutcome unreadable = testing_support::run_scenarioc(
      {"check", folder_, "--scenario", kGivenScenario, "--train", kGivenTrain}, env);
  EXPECT_EQ(unreadable.status, tools::cli::kExitPlatform);
  EXPECT_EQ(unreadable.out, "");
  // The message on stderr begins with the tool's name, as in the missing-train test.
  EXPECT_EQ(unreadable.err.rfind("scenarioc: ", 0), 0u) << unreadable.err;
}

// The compile deletes the sources and writes the binary files; check must not.
TEST_F(Check, LeavesTheFolderExactlyAsItWas) {
  // Three cases: the given sources, a fault in the line pass, and a read failure. The check must
  // leave the folder as it was whether the compile would pass, stop in a pass, or stop while
  // reading.
  struct Case {
    const char* name;
    std::vector<std::string> line, train;
  };
  const Case cases[] = {
      {"given", given_line(), given_train()},
      {"fault in the line pass", testing_support::line_source_with({"pendenza,  41901,   0"}),
       given_train()},
      {"read failure", given_line(), train_cut_short()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_sources(c.line, c.train);
    // A file unrelated to the scenario, so the snapshot also shows that nothing beside the sources
    // is created or removed.
    put("other file.txt", "untouched");
    // snapshot records the folder's files before the runs; both runs must leave it equal, with the
    // sources not deleted and no binary file written.
    const auto before = snapshot();
    check();
    // Both output forms run before the folder is compared.
    check({"--json"});
    EXPECT_EQ(snapshot(), before);
  }
}

}  // namespace
