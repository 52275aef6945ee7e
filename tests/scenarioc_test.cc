/*
 * Tests the scenarioc command-line tool end to end through testing_support::run_scenarioc, each in
 * a fresh real folder that the Scenarioc fixture creates and removes. A typical test writes the
 * two sources from the built-in texts, runs compile or check with chosen arguments, and compares
 * the exit status, stdout, stderr and the folder's files afterwards. Platform failures are
 * injected by passing a FaultEnv or a small EnvWrapper subclass as the Env; the wrapper either
 * refuses one path or probes folder locks while the tool reads. Parameterized suites cover refused
 * usage, which must change nothing, and hand-made faulty sources, which still produce binary
 * files. Lock tests take a folder's lock from the test itself, sometimes while the compile runs on
 * another thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "builtin_texts/writers.h"
#include "model/file_names.h"
#include "model/status_codes.h"
#include "platform/env.h"
#include "platform/env_wrapper.h"
#include "platform/mem_env.h"
#include "tests/support/given_scenario.h"
#include "tests/support/scenario_sources.h"
#include "tests/support/tool_folder.h"
#include "tests/support/utf8_path.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/scenarioc_app.h"
#include "tools/cli/status_report.h"

namespace {

namespace fs = std::filesystem;
using model::FileKind;
using testing_support::kGivenScenario;
using testing_support::kGivenTrain;

using Outcome = testing_support::ToolOutcome;

// A fresh real folder per test, removed afterwards.
class Scenarioc : public ::testing::Test {
 protected:
  // Two random draws, joined as decimal text, name the folder; create_directory returns false when
  // the path already exists, so the ASSERT stops a test that would otherwise share a folder with
  // another run's leftovers.
  void SetUp() override {
    std::random_device random;
    folder_path_ = fs::temp_directory_path() /
                   ("scenarioc_test_" + std::to_string(random()) + std::to_string(random()));
    ASSERT_TRUE(fs::create_directory(folder_path_));
    // folder_ is the UTF-8 text form used on the command line and in expected messages;
    // folder_path_ stays the fs::path used for filesystem calls.
    folder_ = test::utf8(folder_path_);
  }
  // remove_all also takes subfolders made by --out and any temporaries a failed run left, so each
  // test starts clean.
  void TearDown() override { fs::remove_all(folder_path_); }

  // Every file operation of the tool goes through `env`; passing a FaultEnv or a wrapper is how
  // the tests inject failures or probe locks.
  Outcome scenarioc(std::vector<std::string> args, platform::Env& env = platform::default_env()) {
    return testing_support::run_scenarioc(std::move(args), env);
  }
  // `compile FOLDER --scenario <given> --train <given>` and `extra`.
  Outcome compile(std::vector<std::string> extra = {},
                  platform::Env& env = platform::default_env()) {
    // The given names come first and `extra` follows; for example compile({"--json"}) runs
    // "compile FOLDER --scenario <given> --train <given> --json".
    std::vector<std::string> args = {"compile",      folder_,   "--scenario",
                                     kGivenScenario, "--train", kGivenTrain};
    args.insert(args.end(), extra.begin(), extra.end());
    return scenarioc(args, env);
  }

  std::string path(FileKind kind) const {
    // The path is built the same way the expected error messages build it, folder text plus
    // platform::kSeparator plus the model's file name, so comparing them as strings is exact.
    return folder_ + platform::kSeparator + model::file_name(kind, kGivenScenario, kGivenTrain);
  }
  // test::fs_path turns the UTF-8 path text back into an fs::path, so names outside ASCII reach
  // the filesystem unchanged.
  bool exists(FileKind kind) const { return fs::exists(test::fs_path(path(kind))); }
  std::string read(FileKind kind) const {
    // Binary mode keeps the bytes as written on systems that translate line ends, so reads compare
    // byte for byte.
    std::ifstream in(test::fs_path(path(kind)), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  void put(FileKind kind, const std::string& content) const {
    // The temporary stream is flushed and closed at the end of the statement, replacing any
    // earlier content of the file.
    std::ofstream(test::fs_path(path(kind)), std::ios::binary) << content;
  }
  // Every file directly in the folder, by name, with its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    // Only entries directly in the folder are read; directories are skipped below, so an --out
    // folder made inside FOLDER does not appear in a snapshot.
    for (const auto& entry : fs::directory_iterator(folder_path_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      files[test::utf8(entry.path().filename())] = content.str();
    }
    return files;
  }
  // The names of the files in the folder, sorted.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    // Unlike snapshot, the listing keeps directories and every other entry, so a stray folder or a
    // leftover temporary makes a comparison fail.
    for (const auto& entry : fs::directory_iterator(folder_path_))
      names.push_back(test::utf8(entry.path().filename()));
    // Sorting makes the result independent of directory order, so it can be compared with the
    // sorted expected vectors.
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string name(FileKind kind) {
    return model::file_name(kind, kGivenScenario, kGivenTrain);
  }

  // A Status is false on success, as its ASSERT_FALSE checks show; a failed ASSERT here returns
  // only from this helper.
  void write_sources(const std::vector<std::string>& line, const std::vector<std::string>& train) {
    ASSERT_FALSE(
        testing_support::write_source(platform::default_env(), path(FileKind::kLineSource), line));
    ASSERT_FALSE(testing_support::write_source(platform::default_env(),
                                               path(FileKind::kTrainSource), train));
  }
  void write_given_sources() { write_sources(given_line_source(), given_train_source()); }
  static std::vector<std::string> given_line_source() {
    // The built-in lines are copied into a vector so cases can edit them with replacing or pass
    // them to write_sources.
    auto lines = builtin_texts::line_source_lines();
    return {lines.begin(), lines.end()};
  }
  static std::vector<std::string> given_train_source() {
    auto lines = builtin_texts::train_source_lines();
    return {lines.begin(), lines.end()};
  }

  // The real folder's path; it also serves as the root of every fs::directory_iterator call.
  fs::path folder_path_;
  // The folder as UTF-8 text, as it is passed to scenarioc and built into expected messages.
  std::string folder_;
};

// --- Usage ----------------------------------------------------------------------------

TEST_F(Scenarioc, HelpListsTheCommandAndEveryArgument) {
  // Without a subcommand, --help exits with status 0 and names the compile command on stdout.
  Outcome top = scenarioc({"--help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("compile"), std::string::npos) << top.out;

  Outcome help = scenarioc({"compile", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The help for compile must name the folder argument, every option, the exit-status section, the
  // JSON key "position", and that sources can be deleted.
  for (const char* word : {"FOLDER", "--scenario NAME", "--train NUMBER", "--no-line-file",
                           "--json", "Exit status", "\"position\"", "deleted"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word << " missing from:\n" << help.out;
}

// One refused command line, with the text its stderr message must contain.
struct UsageCase {
  const char* name;
  // "@" stands for the test folder, "@file" for a file in it.
  std::vector<std::string> args;
  const char* says;  // a part of the message on stderr
  // PrintTo makes gtest print the case's name instead of a dump of its bytes.
  friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

// Each case gets the fixture's fresh folder as well as its parameter.
class ScenariocUsage : public Scenarioc, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ScenariocUsage, IsRefusedWithStatus2AndTouchesNothing) {
  // The sources are written first, so a refusal that read, deleted or wrote anything would change
  // the listing.
  write_given_sources();
  const std::vector<std::string> before = listing();
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args)
    args.push_back(a == "@" ? folder_ : a == "@file" ? path(FileKind::kTrainSource) : a);
  Outcome result = scenarioc(args);
  // Every refusal exits with kExitPlatform, status 2 as the test name says, with nothing on
  // stdout.
  EXPECT_EQ(result.status, tools::cli::kExitPlatform);
  EXPECT_EQ(result.out, "");
  // rfind(prefix, 0) == 0 checks that stderr starts with "scenarioc: ".
  EXPECT_EQ(result.err.rfind("scenarioc: ", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
  // Only names are compared, so this catches a file created or deleted, not one rewritten in
  // place.
  EXPECT_EQ(listing(), before);
}

// The name lambda turns each case's name into the test's suffix; gtest accepts only letters,
// digits and underscores there, hence the snake_case names.
INSTANTIATE_TEST_SUITE_P(
    Errors, ScenariocUsage,
    ::testing::Values(
        UsageCase{"no_command", {}, "subcommand"},
        UsageCase{"unknown_command", {"frobnicate", "@"}, "frobnicate"},
        UsageCase{"no_folder", {"compile", "--scenario", "x", "--train", "1"}, "FOLDER"},
        // NAME and NUMBER left out are looked for in FOLDER; here in vain.
        UsageCase{"train_not_in_folder",
                  {"compile", "@", "--train", "1208"},
                  "no train source (Fiumicino Aeroporto_Roma_NUMBER-.txt)"},
        UsageCase{"scenario_not_in_folder",
                  {"compile", "@", "--scenario", "x"},
                  "no train source (x_NUMBER-.txt)"},
        UsageCase{"sources_not_in_folder",
                  {"compile", "@", "--scenario", "x", "--train", "1"},
                  "no source '"},
        UsageCase{"unknown_option",
                  {"compile", "@", "--scenario", "x", "--train", "1", "--fast"},
                  "--fast"},
        UsageCase{"missing_folder",
                  {"compile", "/no/such/folder", "--scenario", "x", "--train", "1"},
                  "no such folder: '/no/such/folder'"},
        UsageCase{"out_is_a_file", {"compile", "@", "--out", "@file"}, "--out: not a folder"},
        UsageCase{"folder_is_a_file",
                  {"compile", "@file", "--scenario", "x", "--train", "1"},
                  "not a folder"},
        // "Łódź": Ł and ź have no Windows-1252 byte.
        UsageCase{"scenario_outside_windows_1252",
                  {"compile", "@", "--scenario", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "--train", "1"},
                  "Windows-1252"},
        // Arabic-Indic digits.
        UsageCase{"train_outside_windows_1252",
                  {"compile", "@", "--scenario", "x", "--train", "\xD9\xA3\xD9\xA2"},
                  "Windows-1252"},
        UsageCase{"scenario_not_utf8",
                  {"compile", "@", "--scenario", "\xFF", "--train", "1"},
                  "Windows-1252"},
        UsageCase{"scenario_with_separator",
                  {"compile", "@", "--scenario", "../Fiumicino Aeroporto_Roma", "--train", "3291"},
                  "folder separator"},
        UsageCase{"train_with_backslash",
                  {"compile", "@", "--scenario", "x", "--train", "32\\91"},
                  "folder separator"},
        UsageCase{"train_with_line_end",
                  {"compile", "@", "--scenario", "x", "--train", "32\n91"},
                  "control character"},
        UsageCase{"empty_scenario",
                  {"compile", "@", "--scenario", "", "--train", "1"},
                  "must not be empty"},
        // A wait that is not a finite number of seconds up to a day, or not
        // a number as a whole, is refused before anything is locked or read.
        UsageCase{"wait_lock_overflowing",
                  {"compile", "@", "--scenario", "x", "--train", "1", "--wait-lock", "1e16"},
                  "--wait-lock: a number of seconds from 0 to 86400 (a day)"},
        UsageCase{"wait_lock_a_day_and_more",
                  {"compile", "@", "--scenario", "x", "--train", "1", "--wait-lock", "86400.5"},
                  "--wait-lock: a number"},
        UsageCase{"wait_lock_nan",
                  {"compile", "@", "--scenario", "x", "--train", "1", "--wait-lock", "nan"},
                  "--wait-lock: a number"},
        UsageCase{"wait_lock_infinite",
                  {"compile", "@", "--scenario", "x", "--train", "1", "--wait-lock", "inf"},
                  "--wait-lock: a number"},
        UsageCase{"wait_lock_negative",
                  {"compile", "@", "--scenario", "x", "--train", "1", "--wait-lock", "-0.5"},
                  "--wait-lock: a number"},
        UsageCase{"wait_lock_with_a_unit",
                  {"compile", "@", "--scenario", "x", "--train", "1", "--wait-lock", "5s"},
                  "--wait-lock: a number"},
        UsageCase{"wait_lock_empty",
                  {"compile", "@", "--scenario", "x", "--train", "1", "--wait-lock", ""},
                  "--wait-lock"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The status report ------------------------------------------------------------------

TEST(StatusReport, GivesCodeMeaningAndThePositionOnlyWhereTheCodeHasOne) {
  // Expected texts come from model::status::info, so this test checks the line and JSON formats
  // rather than the wording of each code.
  const std::string range = std::string(model::status::info(15).text);
  const std::string repeat = std::string(model::status::info(3).text);
  // Code 15 reports a position, "at metre 41901"; code 3, given the same number, prints none.
  EXPECT_EQ(tools::cli::status_line(15, 41901), "status 15 at metre 41901: " + range);
  EXPECT_EQ(tools::cli::status_line(3, 41901), "status 3: " + repeat);
  // Status 0 reads "no fault", with no position.
  EXPECT_EQ(tools::cli::status_line(0, 0), "status 0: no fault");

  // Parsing makes the comparison independent of key order and spacing; a code without a position
  // still has the "position" key, set to null.
  const auto with = nlohmann::json::parse(tools::cli::status_json(15, 41901));
  EXPECT_EQ(with, (nlohmann::json{{"status", 15}, {"position", 41901}, {"message", range}}));
  const auto without = nlohmann::json::parse(tools::cli::status_json(3, 41901));
  EXPECT_EQ(without, (nlohmann::json{{"status", 3}, {"position", nullptr}, {"message", repeat}}));
}

// --- Compiling --------------------------------------------------------------------------
// The tests below compile real sources: they wait for the parsers.

TEST_F(Scenarioc, CompilesTheGivenScenarioLikeTheInstallerAndKeepsTheSources) {
  // CompilesTheGivenScenario starts from the given sources; both rounds below compile over the
  // same folder, and the second overwrites the first's binaries.
  write_given_sources();
  const auto sources = snapshot();
  // The default round and the --keep-sources round must give identical results: the sources are
  // kept unless deletion is asked for.
  for (const std::vector<std::string>& keep :
       {std::vector<std::string>{}, std::vector<std::string>{"--keep-sources"}}) {
    SCOPED_TRACE(keep.empty() ? "default" : "--keep-sources");
    Outcome result = compile(keep);
    EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
    EXPECT_EQ(result.out, "status 0: no fault\n");
    EXPECT_EQ(result.err, "");
    auto files = snapshot();
    // The sources must come out byte for byte as they went in.
    for (FileKind kind : {FileKind::kLineSource, FileKind::kTrainSource})
      EXPECT_EQ(files[name(kind)], sources.at(name(kind))) << name(kind);
    testing_support::expect_given_geometry(read(FileKind::kLineGeometry));
    testing_support::expect_given_service(read(FileKind::kService));
    testing_support::expect_given_cells(read(FileKind::kCells));
    // Five files in total: the two sources and the three binary files, with no temporary left
    // beside them.
    EXPECT_EQ(files.size(), 5u);
  }
  // Asking both to keep and to delete the sources is refused as usage, with status kExitPlatform
  // and a message containing "excludes".
  Outcome both = compile({"--keep-sources", "--delete-sources"});
  EXPECT_EQ(both.status, tools::cli::kExitPlatform);
  EXPECT_NE(both.err.find("excludes"), std::string::npos) << both.err;
}

TEST_F(Scenarioc, DeleteSourcesDeletesThemOnceTheBinaryFilesAreInPlace) {
  // Only the three binary files remain after a successful --delete-sources run.
  write_given_sources();
  Outcome result = compile({"--delete-sources"});
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  std::vector<std::string> expected = {name(FileKind::kLineGeometry), name(FileKind::kService),
                                       name(FileKind::kCells)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listing(), expected) << "both sources deleted, nothing else left";
  testing_support::expect_given_cells(read(FileKind::kCells));
}

// Every write, flush, rename and folder sync of the compile failing in turn,
// once and for good: a source is gone only where the compile ended with
// status 0 and the three binary files in place.
TEST_F(Scenarioc, DeleteSourcesNeverLosesASourceWhateverFails) {
  // The sources are snapshotted once, and each round compares against them and writes them again
  // afterwards.
  write_given_sources();
  const auto sources = snapshot();
  // Each kind of operation is failed in turn; reads are not among them.
  for (platform::Op op : {platform::Op::kOpen, platform::Op::kWrite, platform::Op::kFlush,
                          platform::Op::kClose, platform::Op::kRename}) {
    // false fails only the nth call of `op`; true fails the nth call and every later one.
    for (bool for_good : {false, true}) {
      // n grows until the run makes fewer than n calls of `op`, so no call fails; that round is
      // the last for this op and mode. For example, fail_nth(kRename, 1) fails only the first
      // rename the run makes.
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(platform::op_name(op)) + " " + std::to_string(n) +
                     (for_good ? " and on" : ""));
        platform::FaultEnv env(platform::default_env());
        if (for_good)
          env.fail_from(op, n);
        else
          env.fail_nth(op, n);
        Outcome result = compile({"--delete-sources"}, env);
        // The trace records every call the FaultEnv passed on; a run in which no recorded call
        // failed means n has passed the run's count of `op`.
        const bool failed = std::any_of(env.trace().begin(), env.trace().end(),
                                        [](const auto& call) { return bool(call.failure); });
        auto files = snapshot();
        // Losing either source counts, because the check below demands that both survive byte for
        // byte whenever the binaries are not all in place.
        const bool sources_gone =
            !files.count(name(FileKind::kLineSource)) || !files.count(name(FileKind::kTrainSource));
        if (sources_gone) {
          // A deleted source is allowed only after a successful run, with status 0 and all three
          // binary files holding the given content.
          EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
          testing_support::expect_given_geometry(read(FileKind::kLineGeometry));
          testing_support::expect_given_service(read(FileKind::kService));
          testing_support::expect_given_cells(read(FileKind::kCells));
        } else {
          for (FileKind kind : {FileKind::kLineSource, FileKind::kTrainSource})
            EXPECT_EQ(files[name(kind)], sources.at(name(kind))) << name(kind);
          // If the sources stay, the run must also report a failure: with --delete-sources, a
          // success would have removed them.
          EXPECT_NE(result.status, tools::cli::kExitOk) << "a source left behind is reported";
        }
        // target_of_temporary returns a non-empty name only for a file named as a temporary of
        // another, so no temporary may survive any failure.
        for (const auto& [file, bytes] : files)
          EXPECT_TRUE(platform::target_of_temporary(file).empty()) << file << " left behind";
        // Back to the sources alone for the next round.
        for (const auto& [file, bytes] : files) fs::remove(folder_path_ / file);
        write_given_sources();
        if (!failed) break;
      }
    }
  }
}

// The temporary files add their suffix to the longest name of a file an
// installer writes (the slowdown form); a name whose temporary names would
// pass the limit is refused by compile and check alike, before a source is
// opened.
TEST_F(Scenarioc, ANameTooLongForTheTemporaryFilesIsRefusedBeforeAnythingIsRead) {
  // The slowdown form's name ends in "_" plus the train number plus "_rallentamenti.txt"; it is
  // the longest name written, so it sets the limit.
  const std::string longest_ending = std::string("_") + kGivenTrain + "_rallentamenti.txt";
  // With `fits` bytes of scenario name, the slowdown form's temporary name is exactly 255 bytes
  // long; fits + 1 passes the limit by one byte, matching the message's "by 1 bytes".
  const size_t fits = 255 - platform::longest_temporary_suffix() - longest_ending.size();
  for (size_t length : {fits, fits + 1}) {
    SCOPED_TRACE(length);
    const std::string scenario(length, 'n');
    // The sources live only in a MemEnv under the real folder's path text, so nothing touches the
    // disk and every call can be counted.
    platform::MemEnv mem;
    for (FileKind kind : {FileKind::kLineSource, FileKind::kTrainSource}) {
      auto lines = kind == FileKind::kLineSource ? given_line_source() : given_train_source();
      ASSERT_FALSE(testing_support::write_source(
          mem, folder_ + platform::kSeparator + model::file_name(kind, scenario, kGivenTrain),
          lines));
    }
    // check and compile must apply the same name limit.
    for (const char* command : {"check", "compile"}) {
      SCOPED_TRACE(command);
      platform::FaultEnv env(mem);
      Outcome result =
          scenarioc({command, folder_, "--scenario", scenario, "--train", kGivenTrain}, env);
      // At exactly `fits` bytes both commands succeed, which shows the limit is not one byte too
      // strict.
      if (length == fits) {
        EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
        continue;
      }
      EXPECT_EQ(result.status, tools::cli::kExitPlatform);
      EXPECT_EQ(result.err, "scenarioc: cannot create '" + folder_ + platform::kSeparator +
                                scenario + longest_ending + "': the name is " +
                                std::to_string(length + longest_ending.size()) +
                                " bytes long, and the temporary file written beside it adds up "
                                "to 22: a file name can have 255 bytes; shorten the scenario "
                                "name or the train number by 1 bytes\n");
      // No open and no read recorded: the name is refused before any source is touched.
      EXPECT_EQ(env.calls(platform::Op::kOpen), 0);
      EXPECT_EQ(env.calls(platform::Op::kRead), 0);
    }
  }
}

TEST_F(Scenarioc, JsonGivesOneObjectWithStatusPositionAndMessage) {
  write_given_sources();
  Outcome result = compile({"--json"});
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  ASSERT_FALSE(result.out.empty());
  // The object must be followed by a newline.
  EXPECT_EQ(result.out.back(), '\n');
  // nlohmann::json::parse throws on anything after the first value, so parsing the whole output
  // also proves it holds exactly one object.
  const auto object = nlohmann::json::parse(result.out);
  EXPECT_EQ(object,
            (nlohmann::json{{"status", 0}, {"position", nullptr}, {"message", "no fault"}}));
}

TEST_F(Scenarioc, WithoutLineFileTheGeometryFileIsLeftAsItWas) {
  write_given_sources();
  // A placeholder geometry file stands in for an earlier run's output and must survive untouched.
  put(FileKind::kLineGeometry, "geometry of an earlier run");
  Outcome result = compile({"--no-line-file", "--delete-sources"});
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  // --no-line-file leaves the geometry file as it was, while the service and cell files are still
  // rewritten and the sources still deleted.
  EXPECT_EQ(read(FileKind::kLineGeometry), "geometry of an earlier run");
  EXPECT_FALSE(exists(FileKind::kLineSource));
  EXPECT_FALSE(exists(FileKind::kTrainSource));
  testing_support::expect_given_service(read(FileKind::kService));
  testing_support::expect_given_cells(read(FileKind::kCells));

  // Second half: with no geometry file present, --no-line-file must not create one.
  fs::remove(path(FileKind::kLineGeometry));
  write_given_sources();
  EXPECT_EQ(compile({"--no-line-file"}).status, tools::cli::kExitOk);
  EXPECT_FALSE(exists(FileKind::kLineGeometry));
}

// With no plan built, curve entries are passed over on purpose: no warning
// calls them unknown keywords, while a real slip is still told.
TEST_F(Scenarioc, WithoutLineFileCurvesAreNoUnknownKeywordsButTyposStillAre) {
  write_given_sources();
  // The given line source, with its curve entries, compiles under --no-line-file with no word on
  // stderr.
  Outcome given = compile({"--no-line-file"});
  EXPECT_EQ(given.status, tools::cli::kExitOk);
  EXPECT_EQ(given.err, "");

  // A misspelled keyword is inserted into an otherwise given line source.
  write_sources(testing_support::line_source_with({"pendnza,  3000,   0"}), given_train_source());
  Outcome typo = compile({"--no-line-file"});
  EXPECT_EQ(typo.status, tools::cli::kExitOk);
  // The slip is a warning only: the status stays 0, and stderr names the unknown word.
  EXPECT_NE(typo.err.find("'pendnza' matches no keyword"), std::string::npos) << typo.err;
  // No warning mentions "curva", so the curve entries are still passed over quietly beside the
  // typo.
  EXPECT_EQ(typo.err.find("curva"), std::string::npos) << typo.err;
}

// A hand-made fault case: the status code expected, whether that code reports a position (and
// which one), and whether the train source survives --delete-sources.
struct FaultCase {
  const char* name;
  std::vector<std::string> line;
  std::vector<std::string> train;
  int32_t status;
  bool has_position;
  int32_t position;
  bool train_source_stays;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class ScenariocFault : public Scenarioc, public ::testing::WithParamInterface<FaultCase> {};

// Each case runs twice, once plain and once with --json, writing the sources again before each
// round.
TEST_P(ScenariocFault, ReportsTheCodeWithStatus1AndStillWritesTheBinaryFiles) {
  const FaultCase& c = GetParam();
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "--json" : "plain");
    write_sources(c.line, c.train);
    std::vector<std::string> options = {"--delete-sources"};
    if (json) options.emplace_back("--json");
    Outcome result = compile(options);
    // A fault in the scenario exits with kExitStatus and reports it on stdout, unlike a platform
    // failure.
    EXPECT_EQ(result.status, tools::cli::kExitStatus) << result.err;
    const std::string meaning(model::status::info(c.status).text);
    if (json) {
      nlohmann::json expected = {{"status", c.status}, {"position", nullptr}, {"message", meaning}};
      // The position stays null unless the case's code carries one.
      if (c.has_position) expected["position"] = c.position;
      EXPECT_EQ(nlohmann::json::parse(result.out), expected);
    } else {
      std::string expected = "status " + std::to_string(c.status);
      if (c.has_position) expected += " at metre " + std::to_string(c.position);
      EXPECT_EQ(result.out, expected + ": " + meaning + "\n");
    }
    // The line source is deleted even though a fault was reported.
    EXPECT_FALSE(exists(FileKind::kLineSource));
    EXPECT_EQ(exists(FileKind::kTrainSource), c.train_source_stays);
    // The cells file is still written, at the size of the given scenario's cells.
    EXPECT_EQ(read(FileKind::kCells).size(), testing_support::kGivenCellBytes);
    EXPECT_TRUE(exists(FileKind::kService));
    EXPECT_TRUE(exists(FileKind::kLineGeometry));
    // A surviving train source is removed so the second round starts from the same state as the
    // first.
    if (exists(FileKind::kTrainSource)) fs::remove(path(FileKind::kTrainSource));
  }
}

INSTANTIATE_TEST_SUITE_P(
    HandMade, ScenariocFault,
    ::testing::Values(
        // The signal repetition's first number is not a multiple of 50: the
        // line pass stops, the train source is never read.
        FaultCase{"repetition_not_multiple_of_50",
                  testing_support::replacing({builtin_texts::line_source_lines().begin(),
                                              builtin_texts::line_source_lines().end()},
                                             "ripetizione segnali",
                                             "ripetizione segnali 4 codici,    125    ,0"),
                  {builtin_texts::train_source_lines().begin(),
                   builtin_texts::train_source_lines().end()},
                  3,
                  false,
                  0,
                  true},
        // A speed entry 41901 m along a 35000 m line fails the range rule.
        FaultCase{
            "speed_beyond_the_range_rule",
            {builtin_texts::line_source_lines().begin(), builtin_texts::line_source_lines().end()},
            testing_support::train_source_with({"velocita,   41901,    80"}),
            15,
            true,
            41901,
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing source, or a name mistyped, must not cost the author the other
// source: nothing is read or deleted, no binary file touched.
TEST_F(Scenarioc, WithoutBothSourcesNothingIsReadOrDeleted) {
  // Each round keeps one source and removes the other, covering both ways a source can be missing.
  for (FileKind present : {FileKind::kLineSource, FileKind::kTrainSource}) {
    SCOPED_TRACE(name(present));
    write_given_sources();
    fs::remove(test::fs_path(
        path(present == FileKind::kLineSource ? FileKind::kTrainSource : FileKind::kLineSource)));
    // An earlier run's cells file must survive the refusal.
    put(FileKind::kCells, "cells of an earlier run");
    const auto before = snapshot();
    Outcome result = compile();
    EXPECT_EQ(result.status, tools::cli::kExitPlatform);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("no source '"), std::string::npos) << result.err;
    // The message must say that nothing was read or deleted, as well as naming the missing source.
    EXPECT_NE(result.err.find("nothing was read or deleted"), std::string::npos) << result.err;
    // The snapshot equal to `before` proves that no file was created, deleted or rewritten.
    EXPECT_EQ(snapshot(), before);
    // The round's files are removed so the next round starts from an empty folder.
    fs::remove(test::fs_path(path(present)));
    fs::remove(test::fs_path(path(FileKind::kCells)));
  }
}

TEST_F(Scenarioc, OutWritesElsewhereAndLosesNothing) {
  write_given_sources();
  const auto sources = snapshot();
  // The output folder sits inside FOLDER; snapshot skips directories, so FOLDER's own files can
  // still be compared with the sources.
  const std::string out = folder_ + "/out";
  fs::create_directory(test::fs_path(out));
  Outcome result = compile({"--out", out});
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  // With --out, FOLDER keeps exactly its two sources and gains no binary or temporary file.
  EXPECT_EQ(snapshot(), sources) << "the sources stay and nothing else is written beside them";
  for (FileKind kind : {FileKind::kLineGeometry, FileKind::kService, FileKind::kCells})
    EXPECT_TRUE(fs::exists(test::fs_path(out + "/" + name(kind)))) << name(kind);
}

// A missing --out DIR is made, folders above it included, as `sources` makes
// its FOLDER (a file in its way: ScenariocUsage's out_is_a_file).
TEST_F(Scenarioc, OutIsMadeWhenMissing) {
  write_given_sources();
  const auto sources = snapshot();
  // Both "new" and "out" are missing, so the tool must create two folder levels.
  const std::string out = folder_ + "/new/out";
  Outcome made = compile({"--out", out});
  EXPECT_EQ(made.status, tools::cli::kExitOk) << made.err;
  EXPECT_EQ(snapshot(), sources);
  for (FileKind kind : {FileKind::kLineGeometry, FileKind::kService, FileKind::kCells})
    EXPECT_TRUE(fs::exists(test::fs_path(out + "/" + name(kind)))) << name(kind);
}

TEST_F(Scenarioc, NameAndNumberAreFoundWhenTheFolderHoldsOneScenario) {
  write_given_sources();
  // With one scenario and one train in the folder, check finds both names without --scenario or
  // --train.
  Outcome found = scenarioc({"check", folder_});
  EXPECT_EQ(found.status, tools::cli::kExitOk) << found.err;
  // check prints the meaning with the status in brackets, then the error and warning counts,
  // unlike compile's single status line.
  EXPECT_EQ(found.out, "no fault (status 0)\n0 errors, 0 warnings\n");

  // A second train of the same scenario: the choices are named.
  fs::copy_file(test::fs_path(path(FileKind::kTrainSource)),
                test::fs_path(folder_ + "/" + kGivenScenario + "_1208-.txt"));
  Outcome two = scenarioc({"compile", folder_});
  EXPECT_EQ(two.status, tools::cli::kExitPlatform);
  EXPECT_NE(two.err.find("more than one train of 'Fiumicino Aeroporto_Roma'"), std::string::npos)
      << two.err;
  // The refusal lists both train numbers, so the user can pick one.
  EXPECT_NE(two.err.find("'1208', '3291'"), std::string::npos) << two.err;
  // Nothing is deleted when the choice is refused: the line source stays.
  EXPECT_TRUE(exists(FileKind::kLineSource));
}

TEST_F(Scenarioc, AFailingFileOperationGivesStatus2AndKeepsTheOldFile) {
  write_given_sources();
  put(FileKind::kLineGeometry, "geometry of an earlier run");
  platform::FaultEnv env(platform::default_env());
  // Only the first rename fails; the expected message shows that this rename replaces the geometry
  // file.
  env.fail_nth(platform::Op::kRename, 1);
  Outcome result = compile({"--delete-sources"}, env);
  EXPECT_EQ(result.status, tools::cli::kExitPlatform);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(
      result.err.rfind("scenarioc: cannot replace '" + path(FileKind::kLineGeometry) + "'", 0), 0u)
      << result.err;
  // The replacement fails, and the earlier geometry is still in place.
  EXPECT_EQ(read(FileKind::kLineGeometry), "geometry of an earlier run");
  std::vector<std::string> expected = {name(FileKind::kLineGeometry), name(FileKind::kLineSource),
                                       name(FileKind::kTrainSource)};
  std::sort(expected.begin(), expected.end());
  // The listing shows no temporary left and both sources kept, even with --delete-sources.
  EXPECT_EQ(listing(), expected) << "the sources stay, no temporary file is left";
}

// A run killed while it replaced the binary files leaves the old service
// file moved aside and none in its place: check says so; a whole set, or
// none at all, gives no word.
TEST_F(Scenarioc, CheckSaysWhatARunStoppedWhileReplacingTheBinaryFilesLeft) {
  write_given_sources();
  // Before any compile there are no binary files at all, which check treats as no warning.
  Outcome nothing_yet = scenarioc({"check", folder_});
  EXPECT_EQ(nothing_yet.status, tools::cli::kExitOk);
  EXPECT_EQ(nothing_yet.err, "");
  ASSERT_EQ(compile().status, tools::cli::kExitOk);
  Outcome whole = scenarioc({"check", folder_});
  // A whole set of binary files also gives no warning.
  EXPECT_EQ(whole.err, "");

  // The name adds a suffix of the form the tool's temporaries carry, so check takes the file for a
  // left-behind copy of the service file.
  const std::string aside = name(FileKind::kService) + ".4242-5.tmp~";
  fs::rename(test::fs_path(path(FileKind::kService)), folder_path_ / test::fs_path(aside));
  Outcome stopped = scenarioc({"check", folder_});
  EXPECT_EQ(stopped.status, tools::cli::kExitOk);
  // Status and stdout are unchanged: what the interrupted run left is reported only as warnings on
  // stderr.
  EXPECT_EQ(stopped.out, "no fault (status 0)\n0 errors, 0 warnings\n");
  // Two warnings in order: first the leftover file, then the incomplete set.
  EXPECT_EQ(stopped.err,
            "scenarioc: warning: '" + aside +
                "' was left by a run stopped while it replaced the binary files: it holds another "
                "version of '" +
                name(FileKind::kService) +
                "'; compile again to write the whole set, then delete it\n"
                "scenarioc: warning: the binary files are not a whole set: '" +
                name(FileKind::kService) + "' is missing; compile again to write the whole set\n");
}

// --- The folders' locks --------------------------------------------------------------

// Another process holding the folder's lock: a lock of the folder taken
// here, on a descriptor of its own, is refused to the compile as another
// process's would be.
TEST_F(Scenarioc, WhileAnotherRunHoldsTheLockCompileReadsDeletesAndWritesNothing) {
  write_given_sources();
  const auto before = snapshot();
  std::unique_ptr<platform::FolderLock> other;
  // The lock is taken through the default Env in this process; the fixture's comment explains why
  // the compile still sees it as held by another.
  ASSERT_FALSE(platform::default_env().try_lock_folder(folder_, &other));
  ASSERT_TRUE(other);
  Outcome result;
  // The compile runs on another thread because it blocks on the lock; `result` is read only after
  // join, which orders the thread's write before the read.
  std::thread compiling([&] { result = compile({"--delete-sources"}); });
  // Past the two seconds after which the compile says what it waits for.
  std::this_thread::sleep_for(std::chrono::milliseconds(2300));
  // While the lock is held, the folder must stay byte for byte as it was.
  EXPECT_EQ(snapshot(), before) << "the compile went on while the lock was held";
  // Releasing the lock lets the waiting compile take it and finish.
  other.reset();
  compiling.join();
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  // The only stderr output is the waiting notice; the compile then succeeds and deletes the
  // sources.
  EXPECT_EQ(result.err, "scenarioc: waiting: another run holds the lock of '" + folder_ + "'\n");
  EXPECT_FALSE(exists(FileKind::kLineSource));
  testing_support::expect_given_cells(read(FileKind::kCells));
}

// Passes every call to the machine's Env and, as each source is read, tries
// the locks of `probed` as another process would.
class LockProbeEnv final : public platform::EnvWrapper {
 public:
  // Wraps the machine's Env; `probed` lists the folders whose locks are tried on every source
  // read.
  explicit LockProbeEnv(std::vector<std::string> probed)
      : EnvWrapper(platform::default_env()), probed_(std::move(probed)) {}
  // One entry per source read: whether each probed folder was found locked.
  std::vector<std::vector<bool>> found_locked;

  // Tries each probed folder's lock before passing the read on; a lock that is refused means the
  // compile held it at that moment.
  platform::Status read_regular_file(const std::string& p, size_t l, std::string* c) override {
    std::vector<bool> locked;
    for (const std::string& folder : probed_) {
      std::unique_ptr<platform::FolderLock> lock;
      // The status is success even when the lock is refused; a refusal shows only as a null
      // `lock`. A lock obtained here is released at the end of the loop body.
      EXPECT_FALSE(target().try_lock_folder(folder, &lock));
      // true means another holder, the compile, had the folder locked.
      locked.push_back(lock == nullptr);
    }
    found_locked.push_back(locked);
    return target().read_regular_file(p, l, c);
  }

 private:
  // Folders whose locks are tried, in the order their results are recorded.
  std::vector<std::string> probed_;
};

// --out naming FOLDER itself in another spelling is one folder, locked
// once: the compile never waits for its own lock. Locks are told apart by
// the folder's identity, not by the text of its path.
TEST_F(Scenarioc, OutNamingFolderInAnotherSpellingTakesItsLockOnce) {
  write_given_sources();
  const std::string name = test::utf8(folder_path_.filename());
  // Two spellings of FOLDER itself: with a trailing "." and by way of its parent.
  std::vector<std::string> spellings = {
      folder_ + platform::kSeparator + ".",
      folder_ + platform::kSeparator + ".." + platform::kSeparator + name};
#ifndef _WIN32
  // A symbolic link to FOLDER is a third spelling with different path text; the link is not made
  // on Windows.
  const fs::path link = folder_path_.parent_path() / (name + "_link");
  fs::create_directory_symlink(folder_path_, link);
  spellings.push_back(test::utf8(link));
#endif
  for (const std::string& out : spellings) {
    SCOPED_TRACE(out);
    // --wait-lock 1 bounds any wait for its own lock to one second, and the absence of "waiting"
    // shows that no wait happened.
    Outcome result = compile({"--out", out, "--wait-lock", "1"});
    EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
    EXPECT_EQ(result.err.find("waiting"), std::string::npos) << result.err;
  }
#ifndef _WIN32
  fs::remove(link);
#endif
}

// The bounds of --wait-lock are accepted, written either way.
TEST_F(Scenarioc, AWaitLockFromNoneToADayIsAccepted) {
  write_given_sources();
  // "8.64e4" is the one-day bound written in exponent form; 0 and 0.25 are accepted as well.
  // Sources are kept by default, so each round compiles the same files.
  for (const char* seconds : {"0", "86400", "8.64e4", "0.25"}) {
    Outcome result = compile({"--wait-lock", seconds});
    EXPECT_EQ(result.status, tools::cli::kExitOk) << seconds << ": " << result.err;
  }
}

// Refuses to look at one file, or to delete it, as a system can (a
// permission, an I/O error); or finds it gone when it comes to delete it, as
// when someone else deleted it first.
class RefusingEnv final : public platform::EnvWrapper {
 public:
  // kLook refuses to look at the path, kDelete refuses to delete it, and kGoneBeforeDelete finds
  // it already gone when it comes to delete it.
  enum class Refuses { kLook, kDelete, kGoneBeforeDelete };
  RefusingEnv(std::string path, Refuses refuses)
      : EnvWrapper(platform::default_env()), path_(std::move(path)), refuses_(refuses) {}

  // Only the chosen path in kLook mode fails, with a "read" error; every other look is passed on.
  platform::Status find_file(const std::string& p, platform::FileFound* found) override {
    if (p == path_ && refuses_ == Refuses::kLook)
      return platform::Error{"read", p, "Permission denied"};
    return target().find_file(p, found);
  }
  platform::Status delete_file(const std::string& p) override {
    // Deletion of other paths, and every deletion in kLook mode, is passed on unchanged.
    if (p != path_ || refuses_ == Refuses::kLook) return target().delete_file(p);
    if (refuses_ == Refuses::kDelete)
      return platform::Error{"delete", p, "Device or resource busy"};
    // The file is deleted here first, so the tool's own deletion meets a file that is already
    // gone.
    EXPECT_FALSE(target().delete_file(p));
    return target().delete_file(p);  // now "no such file"
  }

 private:
  // The one path this wrapper treats specially.
  std::string path_;
  // Which refusal applies to that path.
  Refuses refuses_;
};

// Only "no such file" is absence: a source the system will not let the
// compile look at, or delete, is a failure that names it, never a missing
// source or a silent success.
TEST_F(Scenarioc, ARefusedLookOrDeletionOfASourceIsAFailureNamingIt) {
  using Refuses = RefusingEnv::Refuses;
  // A case gives the source to refuse and how, the exit status expected, the stderr prefix
  // expected (or none), and whether the binary files are written.
  struct Case {
    FileKind source;
    Refuses refuses;
    int status;
    const char* message;  // "" for none
    bool written;
  } cases[] = {
      {FileKind::kLineSource, Refuses::kLook, tools::cli::kExitPlatform, "cannot read", false},
      {FileKind::kTrainSource, Refuses::kLook, tools::cli::kExitPlatform, "cannot read", false},
      {FileKind::kTrainSource, Refuses::kDelete, tools::cli::kExitPlatform, "cannot delete", true},
      {FileKind::kLineSource, Refuses::kGoneBeforeDelete, tools::cli::kExitOk, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(path(c.source));
    // Each case starts from a new empty folder, since earlier cases write binaries or delete
    // sources.
    fs::remove_all(folder_path_);
    fs::create_directory(folder_path_);
    write_given_sources();
    RefusingEnv env(path(c.source), c.refuses);
    Outcome result = compile({"--delete-sources"}, env);
    EXPECT_EQ(result.status, c.status) << result.err;
    // An empty message means stderr must be empty: a source found gone at deletion time is a
    // success, not a failure.
    if (*c.message) {
      EXPECT_EQ(result.err.rfind(
                    std::string("scenarioc: ") + c.message + " '" + path(c.source) + "': ", 0),
                0u)
          << result.err;
    } else {
      EXPECT_EQ(result.err, "");
    }
    // A refused look stops the run before any binary is written; a refused delete comes after they
    // are in place.
    EXPECT_EQ(exists(FileKind::kCells), c.written);
    if (!c.written) {
      // When nothing was written, both sources must still exist.
      EXPECT_TRUE(exists(FileKind::kLineSource) && exists(FileKind::kTrainSource));
    }
  }
}

// The compile holds the locks of FOLDER and of --out DIR for as long as it
// reads and writes, not just while it takes them.
TEST_F(Scenarioc, TheCompileHoldsTheLocksOfFolderAndOutWhileItWorks) {
  write_given_sources();
  const std::string out = folder_ + "/out";
  fs::create_directory(test::fs_path(out));
  // Both FOLDER and --out DIR are probed on each source read.
  LockProbeEnv env({folder_, out});
  Outcome result = compile({"--out", out}, env);
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  // Two source reads, and at each one both folders were locked by the compile.
  EXPECT_EQ(env.found_locked, (std::vector<std::vector<bool>>{{true, true}, {true, true}}));
}

// --out DIR is locked as well as FOLDER: a run that holds either one keeps
// the compile from writing, and after --wait-lock it stops having read and
// written nothing.
TEST_F(Scenarioc, ALockHeldOnFolderOrOutIsGivenUpAfterWaitLockHavingWrittenNothing) {
  write_given_sources();
  const std::string out = folder_ + "/out";
  fs::create_directory(test::fs_path(out));
  const auto before = snapshot();
  // Each round holds a different folder's lock; either one must stop the compile.
  for (const std::string& held : {folder_, out}) {
    SCOPED_TRACE(held);
    std::unique_ptr<platform::FolderLock> other;
    // `other` is destroyed at the end of each round, which releases the lock before the next
    // round.
    ASSERT_FALSE(platform::default_env().try_lock_folder(held, &other));
    ASSERT_TRUE(other);
    platform::FaultEnv env(platform::default_env());
    // The 0.2 s wait keeps the test short; the FaultEnv fails nothing here and serves only to
    // record calls.
    Outcome result = compile({"--out", out, "--delete-sources", "--wait-lock", "0.2"}, env);
    EXPECT_EQ(result.status, tools::cli::kExitPlatform);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "scenarioc: cannot lock '" + held +
                              "': another run in this folder has held it for 0 s; nothing was "
                              "written\n");
    // An empty trace means the compile made no file operation through the Env after failing to
    // lock.
    EXPECT_TRUE(env.trace().empty()) << "no file was opened";
    EXPECT_EQ(snapshot(), before);
    // The output folder stays empty: no binary and no temporary written.
    EXPECT_TRUE(fs::is_empty(test::fs_path(out)));
  }
}

// A folder the system cannot lock is said, and compiled in all the same.
TEST_F(Scenarioc, AFolderThatCannotBeLockedIsSaidAndCompiledIn) {
  write_given_sources();
  platform::FaultEnv env(platform::default_env());
  // Every lock attempt fails with an injected "No locks available" error.
  env.fail_locks(true);
  Outcome result = compile({}, env);
  EXPECT_EQ(result.status, tools::cli::kExitOk) << result.err;
  // Failing to lock is only a warning: the compile goes on without the lock, exits 0 and writes
  // the usual cells file.
  EXPECT_EQ(result.err, "scenarioc: warning: cannot lock '" + folder_ +
                            "': No locks available (injected); compiling without the lock: "
                            "another run in this folder at the same time could take the sources "
                            "or mix its binary files with these\n");
  testing_support::expect_given_cells(read(FileKind::kCells));
}

}  // namespace
