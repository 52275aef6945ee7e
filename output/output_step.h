// Writing the three binary files of a finished model (the compiler finishes
// it): only a job that installs does this.
#pragma once

#include <cstdint>
#include <string>

#include "model/scenario.h"
#include "platform/env.h"

namespace output {

// Encodes the finished model and replaces, as one set, the line geometry
// file (only when the track plan was built), the service file and the cell
// file, in that order. Every old file is as it was after a failure, unless
// the failure says which files it left new (see platform::replace_files).
// `files_in_place`: every binary file is in place; a failure with it is the
// folder's sync or an old file's deletion.
platform::Status write_binary_files(const model::Scenario& model, platform::Env& env,
                                    const std::string& folder, bool* files_in_place);

}  // namespace output
