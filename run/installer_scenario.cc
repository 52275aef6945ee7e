/*
 * Produces the InstallerScenario a run installs: either the built-in writers' files or the files
 * packed into the executable. choose_scenario reads the whole executable, bounded by
 * payload::kLargestExecutable, and lets payload::read look for a payload. It maps the three
 * possible findings to a scenario, or to a damage reason with no scenario. Each file becomes a
 * closure over (env, folder), so the run writes them in order without knowing where they came
 * from.
 */
#include "run/installer_scenario.h"

#include "builtin_texts/writers.h"

namespace run {

InstallerScenario built_in_scenario() {
  using Writer = platform::Status (*)(const model::Scenario&, platform::Env&, const std::string&);
  struct Step {
    model::FileKind kind;
    Writer writer;
  };
  // The order is the write order: remove_written_sources treats the first two of the run's written
  // files as the line and train sources.
  constexpr Step kSteps[] = {{model::FileKind::kLineSource, builtin_texts::write_line_source},
                             {model::FileKind::kTrainSource, builtin_texts::write_train_source},
                             {model::FileKind::kRouteNotes, builtin_texts::write_route_notes},
                             {model::FileKind::kSlowdownForm, builtin_texts::write_slowdown_form},
                             {model::FileKind::kTrainCard, builtin_texts::write_train_card}};
  InstallerScenario scenario{builtin_texts::kScenarioName, builtin_texts::kTrainNumber, {}};
  for (const Step& step : kSteps) {
    scenario.files.push_back(
        {step.kind, [writer = step.writer](platform::Env& env, const std::string& folder) {
           model::Scenario names;
           names.scenario_name = builtin_texts::kScenarioName;
           names.train_number = builtin_texts::kTrainNumber;
           return writer(names, env, folder);
         }});
  }
  return scenario;
}

InstallerScenario packed_scenario(payload::Contents contents) {
  InstallerScenario scenario{contents.scenario_name, contents.train_number, {}};
  // Each file's bytes move into its step: the payload is held once.
  for (payload::File& file : contents.files) {
    // Read before the file is moved into the closure in the same expression.
    const model::FileKind kind = file.kind;
    scenario.files.push_back(
        {kind, [file = std::move(file), name = contents.scenario_name,
                train = contents.train_number](platform::Env& env, const std::string& folder) {
           return platform::replace_file(
               env, folder + platform::kSeparator + model::file_name(file.kind, name, train),
               file.bytes);
         }});
  }
  return scenario;
}

ScenarioChoice choose_scenario(platform::Env& env, const std::string& program_path) {
  ScenarioChoice choice;
  std::string executable;
  // On a read failure only failure is set, and the choice is returned with nothing else filled.
  if ((choice.failure =
           env.read_regular_file(program_path, payload::kLargestExecutable, &executable)))
    return choice;
  payload::Reading reading = payload::read(executable);
  // The program's bytes are not needed once the payload is read out of them.
  std::string().swap(executable);
  switch (reading.found) {
    case payload::Reading::Found::kNone:
      choice.scenario = built_in_scenario();
      break;
    case payload::Reading::Found::kWhole:
      choice.scenario = packed_scenario(std::move(reading.contents));
      break;
    case payload::Reading::Found::kDamaged:
      // The scenario stays empty in this case, so the caller must test damage before using it.
      choice.damage = reading.problem;
      break;
  }
  return choice;
}

std::string damaged_box_text(const std::string& program_path) {
  return "Installazione interrotta.\n\nIl programma è danneggiato:\n" + program_path +
         "\n\nNessun file è stato scritto. Scaricare di nuovo il programma.";
}

}  // namespace run
