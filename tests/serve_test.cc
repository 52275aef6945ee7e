// `scenarioc serve`'s pure parts: the watcher's decision over a sequence of
// file states, what a request is answered, and the state a page is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "builtin_texts/writers.h"
#include "compiler/compile.h"
#include "model/file_names.h"
#include "tests/support/given_scenario.h"
#include "tests/support/mini_xml.h"
#include "tests/support/scenario_sources.h"
#include "tests/support/tool_folder.h"
#include "tools/cli/binary_model.h"
#include "tools/cli/check.h"
#include "tools/cli/serve_state.h"
#include "tools/serve/request_policy.h"
#include "tools/serve/watch.h"

namespace tools::serve {
// Decisions by name in a failure's message.
void PrintTo(WatchDecision d, std::ostream* out) {
  // The names are indexed by the decision's integer value, so their order has to follow the order
  // of WatchDecision's values, or a failure message names the wrong decision.
  constexpr const char* kNames[] = {"nothing", "wait", "reload", "missing"};
  *out << kNames[static_cast<int>(d)];
}
}  // namespace tools::serve

namespace {

using model::FileKind;
using tools::serve::decide;
using tools::serve::FileState;
using tools::serve::Snapshot;
using tools::serve::WatchDecision;

// Three states of one file that exists. They differ from kSaved in their size, their third field
// or both, and decide treats any difference as a change.
const FileState kSaved{true, 1000, 1};
const FileState kEdited{true, 1012, 2};
const FileState kHalfWritten{true, 400, 2};
// An absent file, with zeroed size and third field, so two looks that both find it gone compare
// equal.
const FileState kGone{false, 0, 0};

// One row of the table: the snapshot last acted on, the look before, the look just taken, and the
// decision those three must give.
struct DecisionCase {
  const char* what;
  Snapshot shown, previous, now;
  WatchDecision expected;
};

TEST(ServeWatch, DecidesFromWhatIsShownThePreviousLookAndThisOne) {
  // The fourth field marks the file as optional, so its disappearance is reloaded like any other
  // change instead of being reported missing.
  const FileState optional_gone{false, 0, 0, true};
  const FileState optional_there{true, 10, 1, true};
  // Read across the rows: a change waits until two looks in a row agree; it reloads if they differ
  // from what is shown; it reports missing if a required file stays gone; and it does nothing if
  // what is shown already matches.
  const DecisionCase cases[] = {
      {"nothing changed",
       {kSaved, kSaved},
       {kSaved, kSaved},
       {kSaved, kSaved},
       WatchDecision::kNothing},
      {"changed since the last look",
       {kSaved, kSaved},
       {kSaved, kSaved},
       {kSaved, kEdited},
       WatchDecision::kWait},
      {"changed and stood still for a poll",
       {kSaved, kSaved},
       {kSaved, kEdited},
       {kSaved, kEdited},
       WatchDecision::kReload},
      {"still being written",
       {kSaved, kSaved},
       {kSaved, kHalfWritten},
       {kSaved, kEdited},
       WatchDecision::kWait},
      {"deleted just now",
       {kSaved, kSaved},
       {kSaved, kSaved},
       {kSaved, kGone},
       WatchDecision::kWait},
      {"deleted and still gone",
       {kSaved, kSaved},
       {kSaved, kGone},
       {kSaved, kGone},
       WatchDecision::kMissing},
      {"gone, and already shown so",
       {kSaved, kGone},
       {kSaved, kGone},
       {kSaved, kGone},
       WatchDecision::kNothing},
      {"back after it was gone",
       {kSaved, kGone},
       {kSaved, kEdited},
       {kSaved, kEdited},
       WatchDecision::kReload},
      {"an optional file gone is no missing scenario",
       {optional_there, kSaved},
       {optional_gone, kSaved},
       {optional_gone, kSaved},
       WatchDecision::kReload},
      {"both gone at once",
       {kSaved, kSaved},
       {kGone, kGone},
       {kGone, kGone},
       WatchDecision::kMissing},
  };
  // The row's label goes into the failure message, so a broken row can be found without an index.
  for (const DecisionCase& c : cases)
    EXPECT_EQ(decide(c.shown, c.previous, c.now), c.expected) << c.what;
}

// The server's loop over the looks, as it applies each decision.
std::vector<WatchDecision> follow(const std::vector<Snapshot>& looks) {
  // Only reloads and reports of a missing file are collected, because these are the decisions that
  // change the page.
  std::vector<WatchDecision> acted;
  // Both start at the first look, so the first pass compares three equal snapshots and gives
  // kNothing.
  Snapshot shown = looks.front(), previous = looks.front();
  for (const Snapshot& now : looks) {
    const WatchDecision d = decide(shown, previous, now);
    // Previous moves on every look, waits included, so the next look is compared against this one.
    previous = now;
    if (d == WatchDecision::kReload || d == WatchDecision::kMissing) {
      // Shown moves only when the server acts; after a wait it keeps the old state, so a change
      // that settles still differs from it.
      shown = now;
      acted.push_back(d);
    }
  }
  return acted;
}

TEST(ServeWatch, EachWayOfSavingIsReadOnceWholeAndAVanishedFileIsToldMissing) {
  // The same size as kEdited but a different third field, standing for another file renamed into
  // place.
  const FileState renamed_over{true, 1012, 3};
  using D = WatchDecision;
  // In place, in two writes seen half-way: read once, when it stands still.
  EXPECT_EQ(follow({{kSaved}, {kHalfWritten}, {kEdited}, {kEdited}, {kEdited}}),
            std::vector<D>{D::kReload});
  // Deleted and created between two looks, or seen gone for one look only:
  // never told missing.
  EXPECT_EQ(follow({{kSaved}, {kEdited}, {kEdited}}), std::vector<D>{D::kReload});
  // Trace: gone (wait), then renamed_over differs from gone (wait), then renamed_over again equals
  // previous and differs from shown (reload). The gone state lasted one look, so it is never
  // reported missing.
  EXPECT_EQ(follow({{kSaved}, {kGone}, {renamed_over}, {renamed_over}}),
            std::vector<D>{D::kReload});
  // A write that pauses for a whole poll is read half-way, then again.
  EXPECT_EQ(follow({{kSaved}, {kHalfWritten}, {kHalfWritten}, {kEdited}, {kEdited}}),
            (std::vector<D>{D::kReload, D::kReload}));
  // Gone for good, then back.
  EXPECT_EQ(follow({{kSaved}, {kGone}, {kGone}, {kGone}, {kEdited}, {kEdited}}),
            (std::vector<D>{D::kMissing, D::kReload}));
}

TEST(ServeWatch, LooksSeeAWriteARenameOverAndADeletion) {
  namespace fs = std::filesystem;
  // The gtest random seed goes into the folder name, so runs with different seeds do not share a
  // folder. The remove_all call clears anything a failed earlier run left behind.
  const fs::path folder =
      fs::temp_directory_path() /
      ("serve_watch_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = (folder / "a.txt").string();
  const auto write = [](const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  };
  write(file, "one");
  // look_at takes a list of files and returns one state for each, in the same order.
  const Snapshot first = tools::serve::look_at({{file}});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].exists);
  EXPECT_EQ(first[0].size, 3u);
  // The same size and the same time of writing, through another file
  // renamed over it: another file all the same.
  write(folder / "a.tmp", "two");
  // The write time is copied from the file being replaced, so the size and the time match. The
  // looks must still differ, which means look_at reads something more than these two.
  fs::last_write_time(folder / "a.tmp", fs::last_write_time(file));
  fs::rename(folder / "a.tmp", file);
  const Snapshot renamed = tools::serve::look_at({{file}});
  EXPECT_EQ(renamed[0].size, first[0].size);
  EXPECT_NE(renamed, first);
  // Written in place twice within a second, the same size: each write seen.
  write(file, "six");
  const Snapshot once = tools::serve::look_at({{file}});
  // Both texts are three bytes long, so only the time between the writes can make the two looks
  // differ.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  write(file, "ten");
  EXPECT_NE(tools::serve::look_at({{file}}), once);
  fs::remove(file);
  // Looking at a removed file gives a state with exists false, not an error.
  const Snapshot gone = tools::serve::look_at({{file}});
  EXPECT_FALSE(gone[0].exists);
  fs::remove_all(folder);
}

// The port the Host header must name; a Host without a port, or with any other port, is refused.
TEST(ServeRequests, OnlyGetOfTheThreeResourcesFromTheOwnHost) {
  using tools::serve::judge_request;
  using tools::serve::Resource;
  const unsigned short port = 8123;
  struct Case {
    const char* method;
    std::string target;
    const char* host;
    int status;
  };
  // The host is judged first: a bad Host gives 403 even for POST. Then the method, matched case by
  // case, so "get" and HEAD give 405. Then the target, which must match one of three exact paths,
  // so a query, a trailing slash, escapes or the absolute form all give 404.
  const Case cases[] = {
      {"GET", "/", "127.0.0.1:8123", 200},
      {"GET", "/state", "127.0.0.1:8123", 200},
      {"GET", "/events", "localhost:8123", 200},
      {"GET", "/", "LocalHost:8123", 200},
      // Another host, a missing port or another one: a rebound name.
      {"GET", "/", "attacker.example:8123", 403},
      {"GET", "/", "localhost.attacker.example:8123", 403},
      {"GET", "/", "127.0.0.1", 403},
      {"GET", "/", "127.0.0.1:8124", 403},
      {"GET", "/", "127.0.0.1:81234", 403},
      {"GET", "/", "", 403},
      {"POST", "/state", "attacker.example:8123", 403},
      {"POST", "/", "127.0.0.1:8123", 405},
      {"PUT", "/state", "127.0.0.1:8123", 405},
      {"HEAD", "/", "127.0.0.1:8123", 405},
      {"get", "/", "127.0.0.1:8123", 405},
      // Nothing else, however it is spelt.
      {"GET", "/../../etc/passwd", "127.0.0.1:8123", 404},
      {"GET", "/%2e%2e/%2e%2e/etc/passwd", "127.0.0.1:8123", 404},
      {"GET", "/state%00.txt", "127.0.0.1:8123", 404},
      {"GET", "/state?file=a.txt", "127.0.0.1:8123", 404},
      {"GET", "/state/", "127.0.0.1:8123", 404},
      {"GET", "//", "127.0.0.1:8123", 404},
      {"GET", "/Fiumicino Aeroporto_Roma_linea.txt", "127.0.0.1:8123", 404},
      {"GET", "http://127.0.0.1:8123/", "127.0.0.1:8123", 404},
      {"GET", "/" + std::string(tools::serve::kLongestTarget - 1, 'a'), "127.0.0.1:8123", 404},
      {"GET", "/" + std::string(tools::serve::kLongestTarget, 'a'), "127.0.0.1:8123", 414},
  };
  // The target is cut to 60 characters in the message, so the overlong cases do not flood the
  // output.
  for (const Case& c : cases)
    EXPECT_EQ(judge_request(c.method, c.target, c.host, port).status, c.status)
        << c.method << " " << c.target.substr(0, 60) << " Host: " << c.host;
  EXPECT_EQ(judge_request("GET", "/", "127.0.0.1:8123", port).resource, Resource::kPage);
  EXPECT_EQ(judge_request("GET", "/state", "127.0.0.1:8123", port).resource, Resource::kState);
  EXPECT_EQ(judge_request("GET", "/events", "127.0.0.1:8123", port).resource, Resource::kEvents);
}

// The scenario name, the train number and the line text are built-in. Only the train lines vary,
// and every_fault makes the compiler go on collecting faults after the first one.
compiler::CompileResult compile_train(const std::vector<std::string>& train) {
  compiler::Sources sources;
  sources.scenario_name = builtin_texts::kScenarioName;
  sources.train_number = builtin_texts::kTrainNumber;
  sources.line_source_path = "f/line.txt";
  sources.train_source_path = "f/train.txt";
  const std::vector<std::string> line(builtin_texts::line_source_lines().begin(),
                                      builtin_texts::line_source_lines().end());
  sources.line = compiler::text_source(testing_support::source_text(line), FileKind::kLineSource);
  sources.train =
      compiler::text_source(testing_support::source_text(train), FileKind::kTrainSource);
  return compiler::compile_sources(std::move(sources), {.every_fault = true});
}

// Gives the 1-based number of the nth line that starts with prefix (rfind at position 0 checks the
// start only). If there is none, it fails the test and returns 0.
int line_of(const std::vector<std::string>& lines, const std::string& prefix, int nth = 1) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0 && --nth == 0) return static_cast<int>(i) + 1;
  ADD_FAILURE() << prefix;
  return 0;
}

// A second signal on the cell of the first (status 16), and a station whose
// stop time cannot be read past it: each fault is rendered as check renders
// it, with the metre of its entry, and the picture is drawn under a banner.
TEST(ServeState, AFaultyScenarioCarriesEachFaultAsCheckGivesItWithItsMetre) {
  // The added signal repeats the metre of a signal already in the source. The second line starting
  // with that text is therefore the added one, and the first is the one the note points to.
  const std::vector<std::string> train =
      testing_support::train_source_with({"segnale,    1500,   2, 4, 0,  0, 0,    2,  2,0,0, 0"});
  const compiler::CompileResult compiled = compile_train(train);
  ASSERT_EQ(compiled.status, 16);
  const nlohmann::json state = tools::cli::state_from_sources("T", compiled);

  EXPECT_EQ(state["from"], "sources");
  EXPECT_EQ(state["status"], 16);
  EXPECT_EQ(state["summary"], tools::cli::summary_text(compiled));
  EXPECT_TRUE(state["problem"].is_null());
  ASSERT_TRUE(state["svg"].is_string());
  EXPECT_NE(state["svg"].get<std::string>().find("id=\"status-banner\""), std::string::npos);

  ASSERT_FALSE(state["diagnostics"].empty());
  const nlohmann::json& first = state["diagnostics"][0];
  // The 1500 in the field is also the metre the diagnostic must carry.
  const int line = line_of(train, "segnale,    1500,", 2);
  EXPECT_EQ(first["severity"], "error");
  EXPECT_EQ(first["file"], "f/train.txt");
  EXPECT_EQ(first["line"], line);
  EXPECT_EQ(first["metre"], 1500);
  // check's own text, block by block, nothing added or lost: the caret under
  // the position field, the note naming the first signal.
  const std::string& source_line = train[static_cast<size_t>(line - 1)];
  // Column 13 puts the caret after 12 spaces under the position field. The note is at column 1, so
  // its caret has no indent.
  EXPECT_EQ(
      first["text"],
      "f/train.txt:" + std::to_string(line) +
          ":13: error: a signal stands on a cell that is already taken (status 16, at 1500 m)\n" +
          source_line + "\n" + std::string(12, ' ') +
          "^\nf/train.txt:" + std::to_string(line_of(train, "segnale,    1500,")) +
          ":1: note: cell 31 is taken by the signal at 1500 m\n" + source_line + "\n^\n");
  // Joining every diagnostic's text must reproduce check's whole output, so splitting it into
  // entries adds and drops nothing.
  std::string all;
  for (const nlohmann::json& d : state["diagnostics"]) all += d["text"].get<std::string>();
  EXPECT_EQ(all, tools::cli::diagnostics_text(compiled));
}

TEST(ServeState, AFaultInTheGeneralPartHasNoMetreAndASourceThatEndsEarlyNoPicture) {
  std::vector<std::string> line(builtin_texts::line_source_lines().begin(),
                                builtin_texts::line_source_lines().end());
  // A clean compile gives status 0, no diagnostics and a picture, the baseline for the broken case
  // below.
  const compiler::CompileResult clean = compile_train(testing_support::given_train_source());
  const nlohmann::json fine = tools::cli::state_from_sources("T", clean);
  EXPECT_EQ(fine["status"], 0);
  EXPECT_TRUE(fine["diagnostics"].empty());
  EXPECT_TRUE(fine["svg"].is_string());

  compiler::Sources sources;
  sources.scenario_name = builtin_texts::kScenarioName;
  sources.train_number = builtin_texts::kTrainNumber;
  sources.line_source_path = "f/line.txt";
  sources.train_source_path = "f/train.txt";
  // An extra field on that header line stops compilation before it finishes. This case needs no
  // train source.
  sources.line = compiler::text_source(testing_support::source_text(testing_support::replacing(
                                           line, "lunghezza percorso", "lunghezza percorso, x")),
                                       FileKind::kLineSource);
  const compiler::CompileResult early =
      compiler::compile_sources(std::move(sources), {.every_fault = true});
  ASSERT_TRUE(early.ended_early);
  const nlohmann::json state = tools::cli::state_from_sources("T", early);
  // When compilation ended early there is no picture; instead the problem text carries the status
  // number.
  EXPECT_TRUE(state["svg"].is_null());
  EXPECT_NE(state["problem"].get<std::string>().find("status " + std::to_string(early.status)),
            std::string::npos);
  ASSERT_FALSE(state["diagnostics"].empty());
  // The first fault lies in the line file's header, outside any entry, so its metre is null rather
  // than a number.
  EXPECT_TRUE(state["diagnostics"][0]["metre"].is_null());
}

// The fixture supplies folder_, path() and compile_given_scenario, which writes the scenario's
// binary files into that folder.
class ServeBinary : public testing_support::ToolFolder {};

TEST_F(ServeBinary, AScenarioReadFromTheBinaryFilesIsDrawnWithoutFaults) {
  compile_given_scenario();
  tools::cli::ScenarioArgs args{folder_, testing_support::kGivenScenario,
                                testing_support::kGivenTrain};
  model::Scenario m;
  // An empty string means every binary file was read into m.
  ASSERT_EQ(tools::cli::load_binary_files(platform::default_env(), args, &m), "");
  const nlohmann::json state = tools::cli::state_from_binary_files("T", m);
  EXPECT_EQ(state["from"], "binary files");
  // Nothing was compiled here, so there is no status. A scenario that loads without faults is
  // drawn without a status banner.
  EXPECT_TRUE(state["status"].is_null());
  EXPECT_TRUE(state["diagnostics"].empty());
  EXPECT_TRUE(state["problem"].is_null());
  const std::string svg = state["svg"];
  testing_support::XmlElement root = testing_support::parse_xml(svg);
  ASSERT_NE(root.by_id("signals"), nullptr);
  // Either paths or groups inside the signals element count as signals having been drawn.
  EXPECT_EQ(root.by_id("signals")->all("path").size() + root.by_id("signals")->all("g").size() > 0,
            true);
  ASSERT_NE(root.by_id("height"), nullptr);
  EXPECT_EQ(root.by_id("status-banner"), nullptr);

  // A cell file gone: the problem names it.
  std::filesystem::remove(path(FileKind::kCells));
  // The same args are loaded into a fresh scenario, so nothing from the first load carries over.
  model::Scenario without;
  const std::string problem =
      tools::cli::load_binary_files(platform::default_env(), args, &without);
  EXPECT_NE(problem.find(model::file_name(FileKind::kCells, testing_support::kGivenScenario,
                                          testing_support::kGivenTrain)),
            std::string::npos)
      << problem;
  // state_missing takes the paths that are absent and produces a page with no picture and a
  // message naming them.
  const nlohmann::json missing = tools::cli::state_missing("T", {path(FileKind::kCells)});
  EXPECT_TRUE(missing["svg"].is_null());
  EXPECT_EQ(missing["problem"],
            "Missing: " + path(FileKind::kCells) + ". The page follows as soon as it is back.");
}

}  // namespace
