// `scenarioc decompile`: editable sources back from a folder's binary files.
#include <algorithm>
#include <memory>
#include <ostream>

#include "model/file_names.h"
#include "platform/cp1252.h"
#include "platform/folders.h"
#include "tools/cli/commands.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/scenario_options.h"
#include "tools/decode/binary_readers.h"
#include "tools/decompile/decompile.h"

namespace tools::cli {
namespace {

constexpr char kFooter[] =
    "Reads NAME_linea.dat (when there), NAME_NUMBER.sim and NAME_NUMBER.dat in FOLDER and\n"
    "writes a line source NAME_linea.txt and a train source NAME_NUMBER-.txt into DIR\n"
    "(default FOLDER): Windows-1252 text with CR LF line ends, in sections with aligned\n"
    "columns, each headed by a comment that says what it was recovered from and what was\n"
    "chosen where the files keep nothing (also printed on stderr). Compiled unchanged, the\n"
    "sources give the three binary files byte for byte; the decompile proves that by\n"
    "compiling them before it writes anything.\n"
    "\n"
    "Files that no source can give (edited by hand, made by another program) are refused:\n"
    "every record, field and metre that cannot be reproduced is listed on stderr and nothing\n"
    "is written, unless --best-effort is given, which writes the nearest sources and lists\n"
    "the byte ranges their files would differ in. NAME and NUMBER are found in FOLDER when it\n"
    "holds the binary files of one train.\n"
    "\n"
    "Exit status: 0 the sources are written and give the same bytes; 1 the files cannot be\n"
    "reproduced (nothing written, or with --best-effort the nearest sources written); 2 bad\n"
    "usage, a missing, damaged or oversized binary file, a source that already exists\n"
    "(without --force nothing is written), or a file that cannot be written.";

struct DecompileArgs {
  ScenarioArgs scenario;
  std::string output;
  bool force = false;
  bool best_effort = false;
};

// NAME and NUMBER from the service files of FOLDER that have a cell file
// beside them; a name split at several underscores prefers the split that
// has a line geometry file.
std::string infer_from_binaries(ScenarioArgs& args) {
  // When both --scenario and --train are given, the folder is not listed at all. An empty string
  // from this function means success throughout.
  if (!args.scenario.empty() && !args.train.empty()) return {};
  std::vector<std::string> names;
  // A folder that cannot be listed ends the inference with the listing's own message.
  if (platform::Status status = platform::list_files(args.folder, &names)) return status->message();
  auto has = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  std::vector<model::ScenarioAndTrain> found, with_geometry;
  for (const std::string& name : names) {
    // Only names ending in ".sim" are taken. A name of four characters or fewer cannot hold a stem
    // before the extension.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".sim") != 0) continue;
    const std::string stem = name.substr(0, name.size() - 4);
    // Every underscore is tried as the split point. Take "a_b_c_7.sim": it gives "a"/"b_c_7",
    // "a_b"/"c_7" and "a_b_c"/"7".
    for (size_t at = stem.find('_'); at != std::string::npos; at = stem.find('_', at + 1)) {
      model::ScenarioAndTrain pair{stem.substr(0, at), stem.substr(at + 1)};
      if (pair.scenario.empty() || pair.train.empty()) continue;
      if (!args.scenario.empty() && pair.scenario != args.scenario) continue;
      if (!args.train.empty() && pair.train != args.train) continue;
      // The cell file is looked up by the whole stem, so it is the same for every split of one
      // name. Only the filters and the geometry file below tell the splits apart.
      if (!has(stem + ".dat")) continue;
      found.push_back(pair);
      // In the "a_b_c_7" example, only "a_b_c" passes here when "a_b_c_linea.dat" is the only
      // geometry file present.
      if (has(pair.scenario + "_linea.dat")) with_geometry.push_back(pair);
    }
  }
  // The geometry-backed list is preferred only when it names exactly one pair. Otherwise every
  // found pair is a choice, so an ambiguous error lists all of them.
  const std::vector<model::ScenarioAndTrain>& choices =
      with_geometry.size() == 1 ? with_geometry : found;
  // Exactly one choice fills in both names, including a name that was already given and matched.
  if (choices.size() == 1) {
    args.scenario = choices.front().scenario;
    args.train = choices.front().train;
    return {};
  }
  if (choices.empty())
    return "no binary files of a train (NAME_NUMBER.sim and NAME_NUMBER.dat) in '" + args.folder +
           "'; give --scenario and --train";
  std::string listed;
  // With pairs "a"/"b_7" and "a_b"/"7", both are listed as 'a_b_7', so the message can show the
  // same text twice.
  for (const auto& c : choices)
    listed += (listed.empty() ? "'" : ", '") + c.scenario + "_" + c.train + "'";
  return "more than one train's binary files in '" + args.folder + "' (" + listed +
         "); choose with --scenario and --train";
}

// A binary file of `kind` read whole, bounded by the largest its kind can be.
platform::Status read_binary(platform::Env& env, const std::string& path, decode::BinaryKind kind,
                             std::string* bytes) {
  // The size limit is the largest file the kind can have, so a device, a pipe or an oversized file
  // is refused before it fills memory.
  return env.read_regular_file(path, decode::largest_file(kind), bytes);
}

int run_decompile(DecompileArgs args, const ToolContext& context) {
  auto fail = [&](const std::string& why) {
    context.err << "scenarioc: " << why << std::endl;
    return kExitPlatform;
  };
  if (std::string problem = infer_from_binaries(args.scenario); !problem.empty())
    return fail(problem);
  const std::string& folder = args.scenario.folder;
  // An empty output means the sources go into the folder that holds the binaries.
  const std::string out = args.output.empty() ? folder : args.output;
  // model::Scenario is filled only with the two names here, enough for model::file_path to build
  // every path below.
  model::Scenario names;
  names.scenario_name = args.scenario.scenario;
  names.train_number = args.scenario.train;

  decompile::Request request{args.scenario.scenario, args.scenario.train, {}};
  const std::string geometry = model::file_path(folder, model::FileKind::kLineGeometry, names);
  if (context.env.file_exists(geometry)) {
    request.files.line_geometry.emplace();
    if (platform::Status s = read_binary(context.env, geometry, decode::BinaryKind::kLineGeometry,
                                         &*request.files.line_geometry))
      return fail(s->message());
  }
  // The service and cell files are required; a missing one fails through the read's Status.
  if (platform::Status s =
          read_binary(context.env, model::file_path(folder, model::FileKind::kService, names),
                      decode::BinaryKind::kService, &request.files.service))
    return fail(s->message());
  if (platform::Status s =
          read_binary(context.env, model::file_path(folder, model::FileKind::kCells, names),
                      decode::BinaryKind::kCells, &request.files.cells))
    return fail(s->message());

  const std::string line_path = model::file_path(out, model::FileKind::kLineSource, names);
  const std::string train_path = model::file_path(out, model::FileKind::kTrainSource, names);
  // Sources an author has edited are not overwritten by accident; said
  // before the work, which takes a while on a long line.
  if (!args.force)
    for (const std::string& path : {line_path, train_path})
      if (context.env.file_exists(path))
        return fail("'" + path + "' already exists; nothing written (--force replaces it)");

  const decompile::Result result = decompile::decompile(request);
  // A non-empty failure means no sources could be produced at all. This is a platform-level
  // refusal, kExitPlatform, not the status for files that cannot be reproduced.
  if (!result.failure.empty()) return fail(result.failure);
  // The choices are printed on every run that gets this far, exact or not.
  for (const std::string& choice : result.choices)
    context.err << "scenarioc: chose: " << choice << std::endl;
  if (!result.exact()) {
    context.err << "scenarioc: no sources give these files byte for byte; what cannot be "
                   "reproduced:"
                << std::endl;
    for (const std::string& line : result.unreproducible) context.err << "  " << line << std::endl;
    // Without --best-effort, an inexact result writes nothing and returns kExitStatus.
    if (!args.best_effort) {
      context.err << "scenarioc: nothing written (--best-effort writes the nearest sources)"
                  << std::endl;
      return kExitStatus;
    }
    context.err << "scenarioc: the nearest sources' files differ in these bytes:" << std::endl;
    for (const std::string& line : result.differing_ranges)
      context.err << "  " << line << std::endl;
  }

  std::string line_bytes, train_bytes;
  // Both sources are encoded before any folder is created. A character that Windows-1252 lacks
  // therefore fails with the source's path and leaves the disk unchanged.
  if (platform::Status s = platform::to_cp1252(result.line_source, &line_bytes))
    return fail(line_path + ": " + s->message());
  if (platform::Status s = platform::to_cp1252(result.train_source, &train_bytes))
    return fail(train_path + ": " + s->message());
  if (platform::Status s = platform::create_folders(out)) return fail(s->message());
  // Both sources as one set: never a new line source beside an old train source.
  auto content = [](const std::string& bytes) {
    // The inner lambda holds a reference to line_bytes or train_bytes. Both are locals that
    // outlive the replace_files call.
    return [&bytes](platform::WritableFile& file) { return file.append(bytes); };
  };
  if (platform::Status s = platform::replace_files(
          context.env, out, {{line_path, content(line_bytes)}, {train_path, content(train_bytes)}}))
    return fail(s->message());
  context.out << "wrote " << line_path << std::endl << "wrote " << train_path << std::endl;
  // A best-effort write still returns kExitStatus, so a script can tell nearest sources from exact
  // ones.
  return result.exact() ? kExitOk : kExitStatus;
}

}  // namespace

Subcommand add_decompile_command(CLI::App& parent, const ToolContext& context) {
  auto args = std::make_shared<DecompileArgs>();
  CLI::App* command = parent.add_subcommand(
      "decompile",
      "Writes editable sources back from a folder's binary files, byte-identical when "
      "compiled again");
  add_scenario_options(*command, args->scenario);
  command
      ->add_option("-o,--output", args->output,
                   "The folder to write the sources into (default FOLDER)")
      ->type_name("DIR");
  command->add_flag("--force", args->force, "Replace sources of those names that already exist");
  command->add_flag("--best-effort", args->best_effort,
                    "Write the nearest sources when no sources give the same bytes");
  command->footer(kFooter);
  // The callback runs on a copy of the parsed args and captures context by reference.
  return Subcommand{command, [args, &context] { return run_decompile(*args, context); }};
}

}  // namespace tools::cli
