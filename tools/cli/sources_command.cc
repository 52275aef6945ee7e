// `scenarioc sources`: the built-in sources as a starting point.
#include <memory>
#include <ostream>

#include "builtin_texts/writers.h"
#include "model/file_names.h"
#include "platform/folders.h"
#include "tools/cli/commands.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/scenario_options.h"

namespace tools::cli {
namespace {

// The command line fills these in. The folder starts empty, the scenario name and train number
// default to the built-in ones, and force is off.
struct SourcesArgs {
  ScenarioArgs scenario{"", builtin_texts::kScenarioName, builtin_texts::kTrainNumber};
  bool force = false;
};

int run_sources(const SourcesArgs& args, const ToolContext& context) {
  // The folder is created first, so the checks and writes below have a place to work in. A status
  // that tests true is a failure.
  if (platform::Status status = platform::create_folders(args.scenario.folder)) {
    context.err << "scenarioc: " << status->message() << std::endl;
    return kExitPlatform;
  }
  // The scenario holds only the two names, which is what the source file paths are built from
  // here.
  model::Scenario m;
  m.scenario_name = args.scenario.scenario;
  m.train_number = args.scenario.train;
  // Sources an author has edited are not overwritten by accident.
  if (!args.force) {
    // Both paths are checked before either source is written, so one existing file stops the
    // command with nothing written. A failed lookup also stops it, and any result other than
    // kNothing counts as existing.
    for (auto kind : {model::FileKind::kLineSource, model::FileKind::kTrainSource}) {
      const std::string path = model::file_path(args.scenario.folder, kind, m);
      platform::FileFound found = platform::FileFound::kNothing;
      if (platform::Status status = context.env.find_file(path, &found)) {
        context.err << "scenarioc: " << status->message() << "; nothing written" << std::endl;
        return kExitPlatform;
      }
      if (found != platform::FileFound::kNothing) {
        context.err << "scenarioc: '" << path
                    << "' already exists; nothing written (--force replaces it)" << std::endl;
        return kExitPlatform;
      }
    }
  }
  // The writers run in order. If the train source fails, the line source has already been written.
  for (auto writer : {builtin_texts::write_line_source, builtin_texts::write_train_source}) {
    if (platform::Status status = writer(m, context.env, args.scenario.folder)) {
      context.err << "scenarioc: " << status->message() << std::endl;
      return kExitPlatform;
    }
  }
  // The paths are reported only after both writes have succeeded.
  for (auto kind : {model::FileKind::kLineSource, model::FileKind::kTrainSource})
    context.out << "wrote " << model::file_path(args.scenario.folder, kind, m) << std::endl;
  return kExitOk;
}

}  // namespace

Subcommand add_sources_command(CLI::App& parent, const ToolContext& context) {
  // Shared ownership keeps the arguments alive inside the run closure after this function returns.
  // CLI11 writes into them during parsing.
  auto args = std::make_shared<SourcesArgs>();
  CLI::App* command = parent.add_subcommand(
      "sources", "Writes the built-in line and train sources into FOLDER as a starting point");
  // The folder may be new because run_sources creates it.
  add_scenario_options(*command, args->scenario, /*folder_may_be_new=*/true);
  // Unlike the other commands, the names are optional here.
  command->get_option("--scenario")->required(false)->default_str(builtin_texts::kScenarioName);
  command->get_option("--train")->required(false)->default_str(builtin_texts::kTrainNumber);
  command->add_flag("--force", args->force, "Replace sources of those names that already exist");
  command->footer(
      "Writes NAME_linea.txt (the line Fiumicino Aeroporto - Roma Termini) and NAME_NUMBER-.txt\n"
      "(train 3291) into FOLDER, made when missing: Windows-1252 text with CR LF line ends,\n"
      "exactly as the installer writes them. Edit them, then run 'scenarioc check' and\n"
      "'scenarioc compile'. NAME and\n"
      "NUMBER default to the built-in scenario's \"Fiumicino Aeroporto_Roma\" and \"3291\".\n"
      "\n"
      "Exit status: 0 both sources written; 2 bad usage, a source of that name already there\n"
      "(without --force nothing is written), or a file that cannot be written.");
  // context is captured by reference, so it must outlive the returned Subcommand.
  return Subcommand{command, [args, &context] { return run_sources(*args, context); }};
}

}  // namespace tools::cli
