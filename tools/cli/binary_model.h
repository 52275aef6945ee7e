// The scenario a folder's binary files hold, read back into the model: what
// `plot` and `serve` show when the sources are not there.
#pragma once

#include <string>

#include "model/scenario.h"
#include "platform/env.h"
#include "tools/cli/scenario_options.h"

namespace tools::cli {

// Reads NAME_linea.dat (when it is there), NAME_NUMBER.sim and
// NAME_NUMBER.dat of `args.folder` into `m`; only regular files of a size
// their kind can have are read. Empty when done, else why not, naming the
// file.
std::string load_binary_files(platform::Env& env, const ScenarioArgs& args, model::Scenario* m);

}  // namespace tools::cli
