// `scenarioc unpack`: what an installer will install, listed or written out.
#include <memory>
#include <ostream>
#include <vector>

#include "model/file_names.h"
#include "payload/payload.h"
#include "platform/folders.h"
#include "platform/utf8.h"
#include "tools/cli/commands.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/installer_file.h"

namespace tools::cli {
namespace {

// The exit statuses listed here are the ones run_unpack returns: kExitStatus for a damaged
// payload, and kExitPlatform for usage and file failures.
constexpr char kFooter[] =
    "Writes the files of the scenario that INSTALLER installs into DIR (made when missing):\n"
    "the line source, the train source and the documents, byte for byte, so that 'check',\n"
    "'compile' or 'plot' can run on them. An installer without a packed scenario gives its\n"
    "built-in one. Files of those names already in DIR are not replaced without --force.\n"
    "\n"
    "With --list, prints instead the scenario name, the train number, each file with its size,\n"
    "and whether the packed scenario's checksum holds.\n"
    "\n"
    "Exit status: 0 done; 1 the packed scenario is damaged (nothing is written; --list shows\n"
    "what can still be read); 2 bad usage, or a file that cannot be read or written.";

// folder may be empty only when list is set; run_unpack enforces this.
struct UnpackArgs {
  std::string installer;
  std::string folder;
  bool list = false;
  bool force = false;
};

// Names a file from the scenario and train in the contents, so the names follow the installer's
// payload rather than the command line.
std::string file_name(const payload::Contents& contents, model::FileKind kind) {
  return model::file_name(kind, contents.scenario_name, contents.train_number);
}

void print_list(std::ostream& out, const payload::Reading& reading,
                const payload::Contents& contents) {
  // The names come from a file anyone can make: no control character of
  // theirs reaches the terminal.
  out << "scenario: " << platform::escape_controls(contents.scenario_name) << "\n";
  out << "train: " << platform::escape_controls(contents.train_number) << "\n";
  // kNone means the installer packs no scenario, so the contents listed are the built-in ones.
  // Otherwise the size shown is end minus begin, the payload's span in the installer.
  if (reading.found == payload::Reading::Found::kNone)
    out << "payload: none, the installer's built-in scenario\n";
  else
    out << "payload: format version " << reading.version << ", " << reading.end - reading.begin
        << " bytes, checksum " << (reading.checksum_holds ? "holds" : "DOES NOT MATCH") << "\n";
  // Each size is the number of bytes the file holds.
  for (const payload::File& file : contents.files)
    out << "  " << platform::escape_controls(file_name(contents, file.kind)) << "  "
        << file.bytes.size() << " bytes\n";
}

int run_unpack(const UnpackArgs& args, const ToolContext& context) {
  // The parser does not require DIR, so its absence is checked here.
  if (!args.list && args.folder.empty()) {
    context.err << "scenarioc: unpack needs DIR (or --list)" << std::endl;
    return kExitPlatform;
  }
  std::string installer;
  payload::Reading reading;
  if (platform::Status status = read_installer(context.env, args.installer, &installer, &reading)) {
    context.err << "scenarioc: " << status->message() << std::endl;
    return kExitPlatform;
  }
  // When no payload is found, the built-in contents are used in its place.
  const payload::Contents contents =
      reading.found == payload::Reading::Found::kNone ? built_in_contents() : reading.contents;
  // A damaged payload is still listed when some pieces were read, and the damage is reported
  // afterwards; with nothing read, it is only reported.
  if (args.list && (reading.found != payload::Reading::Found::kDamaged || reading.pieces_read))
    print_list(context.out, reading, contents);
  // A damaged payload ends the command without writing anything, with or without --list.
  if (reading.found == payload::Reading::Found::kDamaged) {
    context.err << "scenarioc: the scenario packed into '" << args.installer
                << "' is damaged: " << reading.problem << std::endl;
    return kExitStatus;
  }
  if (args.list) return kExitOk;

  // Folders are created only after the payload has been read and found sound.
  if (platform::Status status = platform::create_folders(args.folder)) {
    context.err << "scenarioc: " << status->message() << std::endl;
    return kExitPlatform;
  }
  // Each file's path is DIR, then the separator, then its name from the contents.
  const auto path_of = [&](const payload::File& file) {
    return args.folder + platform::kSeparator + file_name(contents, file.kind);
  };
  // Every file is checked before any is written. An existing file or a failed lookup stops the
  // command with nothing written.
  if (!args.force)
    for (const payload::File& file : contents.files) {
      platform::FileFound found = platform::FileFound::kNothing;
      if (platform::Status status = context.env.find_file(path_of(file), &found)) {
        context.err << "scenarioc: " << status->message() << "; nothing written" << std::endl;
        return kExitPlatform;
      }
      if (found != platform::FileFound::kNothing) {
        context.err << "scenarioc: '" << path_of(file)
                    << "' already exists; nothing written (--force replaces it)" << std::endl;
        return kExitPlatform;
      }
    }
  // One set, as the binary files of a compile: a file refused leaves every
  // file of the set as it was, never some new and the rest old.
  std::vector<platform::NewContent> files;
  // Each writer captures a reference to its element of contents.files; contents lives until the
  // end of run_unpack, past replace_files.
  for (const payload::File& file : contents.files)
    files.push_back(
        {path_of(file), [&file](platform::WritableFile& out) { return out.append(file.bytes); }});
  if (platform::Status status = platform::replace_files(context.env, args.folder, files)) {
    context.err << "scenarioc: " << status->message() << std::endl;
    return kExitPlatform;
  }
  // The paths are reported only after the whole set has been replaced.
  for (const payload::File& file : contents.files)
    context.out << "wrote " << path_of(file) << std::endl;
  return kExitOk;
}

}  // namespace

Subcommand add_unpack_command(CLI::App& parent, const ToolContext& context) {
  // Shared ownership keeps the arguments alive inside the run closure; CLI11 fills them in during
  // parsing.
  auto args = std::make_shared<UnpackArgs>();
  CLI::App* command = parent.add_subcommand(
      "unpack", "Writes the scenario an installer installs into DIR, or lists it");
  // The installer path is the one required positional argument; DIR follows it and is optional.
  command->add_option("INSTALLER", args->installer, "The installer executable")
      ->type_name("PATH")
      ->required();
  command->add_option("DIR", args->folder, "The folder to write the scenario's files into")
      ->type_name("DIR");
  command->add_flag("--list", args->list, "Print what the installer holds; write nothing");
  command->add_flag("--force", args->force, "Replace files of those names already in DIR");
  command->footer(kFooter);
  // context is captured by reference, so it must outlive the returned Subcommand.
  return Subcommand{command, [args, &context] { return run_unpack(*args, context); }};
}

}  // namespace tools::cli
