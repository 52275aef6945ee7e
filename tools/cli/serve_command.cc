// `scenarioc serve`: the route viewer, live, on a local server.
#include <memory>
#include <ostream>

#include "model/file_names.h"
#include "tools/cli/binary_model.h"
#include "tools/cli/check.h"
#include "tools/cli/commands.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/scenario_options.h"
#include "tools/cli/serve_state.h"
#include "tools/serve/open_browser.h"
#include "tools/serve/page.h"
#include "tools/serve/server.h"

namespace tools::cli {
namespace {

// Shown under the command's --help.
constexpr char kFooter[] =
    "Serves the route viewer of the scenario in FOLDER on this computer only\n"
    "(http://127.0.0.1:PORT/), and keeps it live: the files are looked at twenty times a second,\n"
    "and after each save the open pages redraw, keeping the stretch in view and the object\n"
    "under the pointer. Under the plot, a panel lists every error and warning as 'scenarioc\n"
    "check' gives them; a click on one shows its place. The URL form #m=12345 opens the page\n"
    "around metre 12,345.\n"
    "\n"
    "When both sources are in FOLDER, they are compiled in memory after each change; otherwise\n"
    "the binary files NAME_linea.dat (optional), NAME_NUMBER.sim and NAME_NUMBER.dat are\n"
    "shown. Nothing in FOLDER is ever written, renamed or deleted. A file that goes missing is\n"
    "shown as missing; when it is back, the page follows.\n"
    "\n"
    "The first line on standard output is the page's URL. The server answers only requests\n"
    "for that host and port, GET only. Ctrl-C ends it.\n"
    "\n"
    "Exit status: 0 when ended by Ctrl-C or SIGTERM; 2 bad usage, a FOLDER that holds neither\n"
    "both sources nor the binary files, or a port that cannot be listened on.";

struct ServeArgs {
  ScenarioArgs scenario;
  // 0 asks for any free port.
  unsigned short port = 0;
  bool open = false;
};

// A find_file error counts as "not a regular file", unlike in plot, where such an error ends the
// command.
bool is_regular_file(platform::Env& env, const std::string& path) {
  platform::FileFound found = platform::FileFound::kNothing;
  return !env.find_file(path, &found) && found == platform::FileFound::kRegularFile;
}

int run_serve(ServeArgs args, const ToolContext& context) {
  auto fail = [&](const std::string& why) {
    context.err << "scenarioc: " << why << std::endl;
    return kExitPlatform;
  };
  if (std::string problem = infer_scenario(args.scenario); !problem.empty()) return fail(problem);
  const ScenarioArgs& s = args.scenario;
  const auto path = [&](model::FileKind kind) {
    return model::file_path(s.folder, kind, s.scenario, s.train);
  };
  // The source-or-binary choice is made once at start-up and holds for the whole session, even if
  // the files change later.
  const bool from_sources = is_regular_file(context.env, path(model::FileKind::kLineSource)) &&
                            is_regular_file(context.env, path(model::FileKind::kTrainSource));
  std::vector<serve::WatchedFile> files;
  if (from_sources) {
    files = {{path(model::FileKind::kLineSource)}, {path(model::FileKind::kTrainSource)}};
  } else {
    // Only the service and cells files are required; the line geometry may be absent.
    if (!is_regular_file(context.env, path(model::FileKind::kService)) ||
        !is_regular_file(context.env, path(model::FileKind::kCells)))
      return fail(s.folder + ": holds neither both sources of " + s.scenario + " - train " +
                  s.train + " nor its binary files");
    // The `true` flag goes only with the line geometry, the one watched file the check above does
    // not require.
    files = {{path(model::FileKind::kLineGeometry), true},
             {path(model::FileKind::kService)},
             {path(model::FileKind::kCells)}};
  }
  const std::string title = s.scenario + " - train " + s.train;
  // The replace handler turns invalid UTF-8 in names or messages into replacement characters
  // instead of throwing during the dump.
  const auto text = [](const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };

  serve::ServeOptions options;
  options.port = args.port;
  options.page = serve::live_page();
  options.files = files;
  // The server calls this whenever it needs the state. The callbacks hold references to locals of
  // run_serve, which stay in scope because run_server returns before run_serve does.
  options.state.load = [&, from_sources]() -> std::string {
    if (from_sources) {
      job::FolderCompile checked = check_scenario(context.env, s.folder, s.scenario, s.train,
                                                  /*keep_track_plan=*/true);
      // A failing compile or read becomes a page state to show, not the end of the server.
      if (checked.failure) return text(state_unreadable(title, checked.failure->message()));
      return text(state_from_sources(title, checked.result));
    }
    model::Scenario m;
    if (std::string problem = load_binary_files(context.env, s, &m); !problem.empty())
      return text(state_unreadable(title, problem));
    return text(state_from_binary_files(title, m));
  };
  // `gone` holds the watched paths that are missing; the page shows them instead of a scenario.
  options.state.missing = [&](const std::vector<std::string>& gone) {
    return text(state_missing(title, gone));
  };
  // The URL is printed before the browser is opened. A failure to open the browser is only
  // reported and does not end the server.
  options.listening = [&](const std::string& url) {
    context.out << url << std::endl;
    if (args.open)
      if (std::string problem = serve::open_in_browser(url); !problem.empty())
        context.err << "scenarioc: " << problem << "; open " << url << " yourself" << std::endl;
  };
  options.log = [&](const std::string& what) { context.err << "scenarioc: " << what << std::endl; };
  // An empty result means a normal end, such as Ctrl-C, and gives exit status 0.
  if (std::string problem = serve::run_server(options); !problem.empty()) return fail(problem);
  return kExitOk;
}

}  // namespace

Subcommand add_serve_command(CLI::App& parent, const ToolContext& context) {
  auto args = std::make_shared<ServeArgs>();
  CLI::App* command = parent.add_subcommand(
      "serve", "Serves a live route viewer of the scenario, redrawn after every save");
  add_scenario_options(*command, args->scenario);
  // The value is parsed into an unsigned short, so CLI11 refuses a number outside 0 to 65535.
  command->add_option("--port", args->port, "The port on 127.0.0.1 (0, the default: a free one)")
      ->type_name("N");
  command->add_flag("--open", args->open, "Opens the page in the default browser");
  command->footer(kFooter);
  // As with pack, the shared ServeArgs is copied into run_serve, and `context` must outlive the
  // run.
  return Subcommand{command, [args, &context] { return run_serve(*args, context); }};
}

}  // namespace tools::cli
