// `scenarioc decode`: one binary file in readable form.
#include <filesystem>
#include <memory>
#include <ostream>

#include "tools/cli/commands.h"
#include "tools/cli/exit_status.h"
#include "tools/decode/binary_readers.h"
#include "tools/decode/decode.h"
#include "tools/present/record.h"

namespace tools::cli {
namespace {

// Printed after the option help of `decode`. The size limits it quotes are only prose; the limit
// actually applied is decode::largest_file(kind) in decode_file.
constexpr char kFooter[] =
    "The kind of FILE comes from its name:\n"
    "  NAME_linea.dat       the line geometry: the plan as metre, x, y (x across the line's\n"
    "                       first direction, y along it; 'empty' where no point was computed)\n"
    "  NAME_NUMBER.sim      the service file: stations (kind, position, platform extent,\n"
    "                       time hh:mm:ss and every stored field), name board texts, the\n"
    "                       kilometric progressives, the train, scenario and signal settings\n"
    "  NAME_NUMBER.dat      the cell file: every non-empty cell with its kind named and its\n"
    "                       packed values unpacked (a signal's s1/d1 ..., a board's speeds per\n"
    "                       group), then the gradient, speed limit and adhesion profiles\n"
    "A file of the wrong size or layout for its kind is refused, and so is anything but a\n"
    "regular file, a file larger than the largest its kind can be (about 20 MB for the line\n"
    "geometry, 5.7 MB for the service file, 300 KB for the cell file), and a plan value that\n"
    "is not a finite number.\n"
    "\n"
    "Exit status: 0 the file is shown; 2 bad usage, a name of none of the three kinds, a file\n"
    "that cannot be read, or one of the wrong size or layout (the reason is on stderr).";

// Filled by CLI11 while the command line is parsed. add_decode_command holds it in a shared_ptr so
// it outlives the function that registered the options.
struct DecodeArgs {
  std::string file;
  bool json = false;
};

}  // namespace

// Reads the file in three checks (kind from the name, a bounded read, the reader's layout check)
// and writes nothing to stdout until all three pass, so a refused file leaves stdout empty. Each
// refusal goes to stderr and returns kExitPlatform.
int decode_file(const std::string& file, bool json, const ToolContext& context) {
  const DecodeArgs args{file, json};
  // Every refusal is written as "scenarioc: FILE: reason", with FILE exactly as typed.
  auto fail = [&](const std::string& why) {
    context.err << "scenarioc: " << args.file << ": " << why << std::endl;
    return kExitPlatform;
  };
  decode::BinaryKind kind;
  // The file name after the last separator; paths are UTF-8 text here.
  const size_t separator = args.file.find_last_of("/\\");
  // Both '/' and '\\' count as separators. For "maps/x_linea.dat" the last '/' is at index 4, so
  // the name is "x_linea.dat"; a path with no separator is used whole.
  const std::string name =
      separator == std::string::npos ? args.file : args.file.substr(separator + 1);
  // The kind comes from the name alone; the contents are checked only by the reader chosen below.
  if (!decode::kind_from_name(name, &kind))
    return fail("not a scenario binary file (the name must end in _linea.dat, .sim or .dat)");
  // Only a regular file of a size its kind can have is read: a device, a
  // pipe or a huge file would never end or take all memory.
  std::string bytes;
  // A non-null Status means the read failed. Its message becomes the refusal, and bytes is not
  // used.
  if (platform::Status status =
          context.env.read_regular_file(args.file, decode::largest_file(kind), &bytes))
    return fail(status->message());

  // Only the target that matches the kind is filled; the other two stay empty.
  std::string problem;
  model::LineTable geometry;
  std::array<model::ServiceRecord, model::kServiceRecords> service;
  std::vector<model::Cell> cells;
  // Each reader returns an empty string when the bytes fit its kind's layout, and otherwise the
  // reason for refusing them.
  switch (kind) {
    case decode::BinaryKind::kLineGeometry:
      problem = decode::read_line_geometry(bytes, &geometry);
      break;
    case decode::BinaryKind::kService:
      problem = decode::read_service(bytes, &service);
      break;
    case decode::BinaryKind::kCells:
      problem = decode::read_cells(bytes, &cells);
      break;
  }
  if (!problem.empty()) return fail(problem);
  // Move-assigning an empty string gives up the raw bytes before output starts, so the bytes are
  // not kept while the decoded form is written.
  bytes = std::string();
  // The text is written as it is made, never held whole.
  switch (kind) {
    case decode::BinaryKind::kLineGeometry:
      // The line geometry is streamed both as text and as JSON. The service and cell files are
      // built into one JSON value and dumped with an indent of 2.
      args.json ? decode::write_line_geometry_json(geometry, context.out)
                : decode::write_line_geometry_text(geometry, context.out);
      break;
    case decode::BinaryKind::kService:
      if (args.json)
        context.out << present::describe_service(service).dump(2) << std::endl;
      else
        decode::write_service_text(service, context.out);
      break;
    case decode::BinaryKind::kCells:
      if (args.json)
        context.out << decode::describe_cells(cells).dump(2) << std::endl;
      else
        decode::write_cells_text(cells, context.out);
      break;
  }
  // Flushed here so all output has left the stream before the exit status is returned.
  context.out.flush();
  return kExitOk;
}

Subcommand add_decode_command(CLI::App& parent, const ToolContext& context) {
  auto args = std::make_shared<DecodeArgs>();
  CLI::App* command =
      parent.add_subcommand("decode", "Shows a compiled binary file in readable form");
  command
      ->add_option("FILE", args->file, "A line geometry (.dat), service (.sim) or cell (.dat) file")
      ->type_name("PATH")
      ->required();
  command->add_flag("--json", args->json, "Print one JSON document instead of text");
  command->footer(kFooter);
  // The callback captures context by reference, so the ToolContext must outlive the parse and the
  // run.
  return Subcommand{command,
                    [args, &context] { return decode_file(args->file, args->json, context); }};
}

}  // namespace tools::cli
