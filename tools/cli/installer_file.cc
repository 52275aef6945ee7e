/*
 * Reads an installer executable whole and locates the scenario payload in it, builds the payload
 * contents of the built-in scenario, and finds an installer to start from near the running tool.
 * The built-in contents come from running each built-in text writer into an in-memory environment
 * and reading the written file back. The search tries three folders in a fixed order, with two
 * names in each, and returns the first path that exists. When none exists, it returns an empty
 * path and lists every path it tried.
 */
#include "tools/cli/installer_file.h"

#include "builtin_texts/writers.h"
#include "platform/mem_env.h"
#include "platform/program_path.h"

namespace tools::cli {

platform::Status read_installer(platform::Env& env, const std::string& path, std::string* bytes,
                                payload::Reading* reading) {
  // The read is capped at payload::kLargestExecutable; when it fails, the status is returned and
  // `reading` is left untouched.
  if (platform::Status status = env.read_regular_file(path, payload::kLargestExecutable, bytes))
    return status;
  *reading = payload::read(*bytes);
  return platform::ok();
}

payload::Contents built_in_contents() {
  using Writer = platform::Status (*)(const model::Scenario&, platform::Env&, const std::string&);
  const std::pair<model::FileKind, Writer> kWriters[] = {
      {model::FileKind::kLineSource, builtin_texts::write_line_source},
      {model::FileKind::kTrainSource, builtin_texts::write_train_source},
      {model::FileKind::kRouteNotes, builtin_texts::write_route_notes},
      {model::FileKind::kSlowdownForm, builtin_texts::write_slowdown_form},
      {model::FileKind::kTrainCard, builtin_texts::write_train_card}};
  model::Scenario names;
  names.scenario_name = builtin_texts::kScenarioName;
  names.train_number = builtin_texts::kTrainNumber;
  // The files start empty and are filled in kWriters order.
  payload::Contents contents{names.scenario_name, names.train_number, {}};
  // The writers' texts are fixed and always render: the memory holds them.
  platform::MemEnv memory;
  for (const auto& [kind, writer] : kWriters) {
    // The writer's status is not looked at. Each writer writes into the folder "", and the next
    // line reads the file back from model::file_path with that same folder.
    writer(names, memory, "");
    contents.files.push_back({kind, memory.files()[model::file_path("", kind, names)]});
  }
  return contents;
}

std::string installer_beside(platform::Env& env, const std::string& folder,
                             std::string* looked_at) {
  looked_at->clear();
  const std::string sep(1, platform::kSeparator);
  const std::string up = folder + sep + ".." + sep;
  // For folder "t" the places are "t/", "t/../../build-release/installer/" and "t/../installer/",
  // tried in that order.
  for (const std::string& place :
       {folder + sep, up + ".." + sep + "build-release" + sep + "installer" + sep,
        up + "installer" + sep})
    for (const char* name : {"fiumicino_roma_3291", "fiumicino_roma_3291.exe"}) {
      std::string path = place + name;
      if (env.file_exists(path)) return path;
      *looked_at += (looked_at->empty() ? "'" : ", '") + path + "'";
    }
  return {};
}

std::string default_installer(platform::Env& env, std::string* looked_at) {
  looked_at->clear();
  std::string self;
  // When the program path cannot be found, the result is empty and `looked_at` stays empty.
  if (platform::program_path(&self)) return {};
  return installer_beside(env, platform::folder_of(self), looked_at);
}

}  // namespace tools::cli
