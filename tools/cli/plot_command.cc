// `scenarioc plot`: a picture of the line.
#include <cctype>
#include <memory>
#include <optional>
#include <ostream>

#include "model/file_names.h"
#include "tools/cli/binary_model.h"
#include "tools/cli/check.h"
#include "tools/cli/commands.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/scenario_options.h"
#include "tools/plot/plot.h"

namespace tools::cli {
namespace {

// Shown under the command's --help.
constexpr char kFooter[] =
    "Draws the plan of the line, turned to run across the page, with its end, tunnels, name\n"
    "boards and their texts, signals and stations (filled: stop, hollow: pass-through); under it,\n"
    "on one distance axis, the curves (side and class), the height of the line (from the\n"
    "gradients, 0 at its start), the gradient and speed limit profiles with their values, the\n"
    "tunnels, boards, signals, slowdowns and markers, and the station platforms; and a legend.\n"
    "\n"
    "The extension of FILE chooses the output: FILE.svg is one static SVG picture; FILE.html is\n"
    "the route viewer, one self-contained page a browser opens from disk, with zoom and pan\n"
    "along the kilometres (wheel, drag, double-click) and the values of any object under the\n"
    "pointer. Drawn from the sources, each object shows its entry's values and file:line, and a\n"
    "status other than 0 is shown in a banner with the first error; drawn from the binary files,\n"
    "each shows what its cell or record holds.\n"
    "\n"
    "When both sources are in FOLDER, a copy of them is compiled in memory (FOLDER is left as\n"
    "it is); otherwise the binary files NAME_linea.dat (optional), NAME_NUMBER.sim and\n"
    "NAME_NUMBER.dat are read.\n"
    "\n"
    "Exit status: 0 the picture is written (when the sources compile with a status code, it\n"
    "shows the scenario as far as it was read, and a note on stderr says so); 2 bad usage,\n"
    "sources that would end the compile with \" Errore n. \", a binary file that is missing or\n"
    "malformed, an output name that ends in neither .svg nor .html, or an output file that\n"
    "cannot be written.\n"
    "\n"
    "'scenarioc serve FOLDER' shows the same route viewer live, redrawn after every save.";

// kUnknown is refused by run_plot before anything is compiled or read.
enum class Output { kSvg, kHtml, kUnknown };

// The output kind follows the name's extension, in any letter case.
Output output_kind(const std::string& name) {
  // Each character of the name's tail is lower-cased and compared with `suffix`, so every suffix
  // passed here must be lower-case. For example, "Line.SVG" matches ".svg", while "svg" is shorter
  // than ".svg" and matches nothing.
  auto ends_with = [&](const std::string& suffix) {
    if (name.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[name.size() - suffix.size() + i])) !=
          suffix[i])
        return false;
    return true;
  };
  if (ends_with(".svg")) return Output::kSvg;
  // ".htm" is accepted as well as ".html".
  if (ends_with(".html") || ends_with(".htm")) return Output::kHtml;
  return Output::kUnknown;
}

struct PlotArgs {
  ScenarioArgs scenario;
  std::string output;
};

int run_plot(PlotArgs args, const ToolContext& context) {
  // Every failure of plot exits with 2.
  auto fail = [&](const std::string& why) {
    context.err << "scenarioc: " << why << std::endl;
    return kExitPlatform;
  };
  if (std::string problem = infer_scenario(args.scenario); !problem.empty()) return fail(problem);
  // An empty name would become a hidden temporary file and a rename to
  // nothing, and no message could name the file.
  if (args.output.empty()) return fail("-o: the name of the output file is empty");
  // The output kind is checked before any file is read or compiled.
  const Output kind = output_kind(args.output);
  if (kind == Output::kUnknown)
    return fail("-o " + args.output +
                ": the name must end in .svg (a picture) or .html (the "
                "route viewer)");
  // `m` is filled only on the binary-file path.
  model::Scenario m;
  std::optional<compiler::CompileResult> compiled_result;
  bool both_sources = true;
  // A find_file error ends the command. Otherwise both_sources stays true only if each source is a
  // regular file, so a missing source or a folder in its place sends plot to the binary files.
  for (model::FileKind source : {model::FileKind::kLineSource, model::FileKind::kTrainSource}) {
    platform::FileFound found = platform::FileFound::kNothing;
    if (platform::Status status =
            context.env.find_file(model::file_path(args.scenario.folder, source,
                                                   args.scenario.scenario, args.scenario.train),
                                  &found))
      return fail(status->message());
    both_sources &= found == platform::FileFound::kRegularFile;
  }
  if (both_sources) {
    job::FolderCompile checked =
        check_scenario(context.env, args.scenario.folder, args.scenario.scenario,
                       args.scenario.train, /*keep_track_plan=*/true);
    if (checked.failure) return fail(checked.failure->message());
    compiler::CompileResult& compiled = checked.result;
    // An early end fails with exit 2. A nonzero status without an early end only prints a note,
    // and the picture is written with exit 0.
    if (compiled.ended_early)
      return fail("the sources do not compile (status " + std::to_string(compiled.status) +
                  "); run 'scenarioc check' for where");
    // The picture is drawn all the same, from the scenario as far as it was read.
    if (compiled.status != 0)
      context.err << "scenarioc: note: the sources compile with status " << compiled.status
                  << "; run 'scenarioc check' for where" << std::endl;
    // The result is moved into the optional so that `from_sources` below can point at it.
    compiled_result = std::move(compiled);
  } else if (std::string problem = load_binary_files(context.env, args.scenario, &m);
             !problem.empty()) {
    return fail(problem);
  }
  // The pointer is non-null only when the sources were compiled; the plot functions take it
  // alongside the model.
  const compiler::CompileResult* from_sources = compiled_result ? &*compiled_result : nullptr;
  // `drawn` refers into compiled_result or into `m`, and both live until the function returns.
  const model::Scenario& drawn = from_sources ? from_sources->model : m;
  const std::string picture = kind == Output::kHtml ? plot::plot_html(drawn, from_sources)
                                                    : plot::plot_svg(drawn, from_sources);
  // The picture is built in full before the output file is replaced.
  if (platform::Status status = platform::replace_file(context.env, args.output, picture))
    return fail(status->message());
  context.out << "wrote " << args.output << std::endl;
  return kExitOk;
}

}  // namespace

Subcommand add_plot_command(CLI::App& parent, const ToolContext& context) {
  auto args = std::make_shared<PlotArgs>();
  CLI::App* command = parent.add_subcommand(
      "plot", "Draws the line, its profiles and features as SVG or as an HTML route viewer");
  add_scenario_options(*command, args->scenario);
  // Because the option is required, an empty name reaches run_plot only when "" is given
  // explicitly, which run_plot refuses.
  command->add_option("-o,--output", args->output, "The file to write: FILE.svg or FILE.html")
      ->type_name("FILE")
      ->required();
  command->footer(kFooter);
  // The shared PlotArgs is copied into run_plot, and `context` must outlive the run.
  return Subcommand{command, [args, &context] { return run_plot(*args, context); }};
}

}  // namespace tools::cli
