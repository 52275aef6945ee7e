/*
 * Runs the scenarioc tool in-process and gives each test its own temporary folder to run it in.
 * SetUp creates the folder and TearDown removes it with everything in it. The path, read, put and
 * snapshot helpers address files inside the folder by name. The write and compile helpers place
 * the given line and train sources there and compile them, failing the test on any error.
 */
#include "tests/support/tool_folder.h"

#include <fstream>
#include <random>
#include <sstream>

#include "builtin_texts/writers.h"
#include "tests/support/given_scenario.h"
#include "tests/support/scenario_sources.h"
#include "tests/support/utf8_path.h"
#include "tools/cli/scenarioc_app.h"

namespace testing_support {

namespace fs = std::filesystem;

ToolOutcome run_scenarioc(std::vector<std::string> args, platform::Env& env) {
  // The program name goes first so that the tool sees the test's arguments from argv[1] on; argv
  // points into args, which lives until the call returns.
  args.insert(args.begin(), "scenarioc");
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  int status =
      tools::cli::scenarioc_main(static_cast<int>(argv.size()), argv.data(), env, out, err);
  return {status, out.str(), err.str()};
}

void ToolFolder::SetUp() {
  std::random_device random;
  // Two random numbers in the name keep the folders of separate runs apart. create_directory
  // returns false if the name already exists, and the fatal assertion then stops SetUp, so the
  // test body does not run.
  folder_path_ = fs::temp_directory_path() /
                 ("scenarioc_tool_test_" + std::to_string(random()) + std::to_string(random()));
  ASSERT_TRUE(fs::create_directory(folder_path_));
  // folder_ holds the UTF-8 form of the path, which is the form the tool arguments and path() use.
  folder_ = test::utf8(folder_path_);
}

void ToolFolder::TearDown() { fs::remove_all(folder_path_); }

std::string ToolFolder::path(model::FileKind kind) const {
  return path(model::file_name(kind, kGivenScenario, kGivenTrain));
}

std::string ToolFolder::path(const std::string& name) const {
  return folder_ + platform::kSeparator + name;
}

std::string ToolFolder::read(const std::string& path) {
  std::ifstream in(test::fs_path(path), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void ToolFolder::put(const std::string& name, const std::string& content) const {
  // Binary mode writes the content byte for byte, so CR LF endings stay as given.
  std::ofstream(test::fs_path(path(name)), std::ios::binary) << content;
}

std::map<std::string, std::string> ToolFolder::snapshot() const {
  std::map<std::string, std::string> files;
  // Only the folder's top level is read. The map is keyed by file name, so two snapshots can be
  // compared file by file.
  for (const auto& entry : fs::directory_iterator(folder_path_))
    files[test::utf8(entry.path().filename())] = read(test::utf8(entry.path()));
  return files;
}

void ToolFolder::write_sources(const std::vector<std::string>& line,
                               const std::vector<std::string>& train) {
  // write_source returns a Status that is false when the write succeeded, so ASSERT_FALSE fails
  // the test on a write error.
  ASSERT_FALSE(write_source(platform::default_env(), path(model::FileKind::kLineSource), line));
  ASSERT_FALSE(write_source(platform::default_env(), path(model::FileKind::kTrainSource), train));
}

void ToolFolder::write_given_sources() { write_sources(given_line_source(), given_train_source()); }

void ToolFolder::compile_given_scenario() {
  write_given_sources();
  // On a non-zero status the tool's output and error text are printed with the failure.
  ToolOutcome compiled = scenarioc({"compile", folder_, "--scenario", kGivenScenario, "--train",
                                    kGivenTrain, "--delete-sources"});
  ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;
}

std::vector<std::string> given_line_source() {
  auto lines = builtin_texts::line_source_lines();
  return {lines.begin(), lines.end()};
}

std::vector<std::string> given_train_source() {
  auto lines = builtin_texts::train_source_lines();
  return {lines.begin(), lines.end()};
}

}  // namespace testing_support
