// An installer executable as pack and unpack see it: the program and the
// scenario it installs.
#pragma once

#include <string>

#include "payload/payload.h"
#include "platform/env.h"

namespace tools::cli {

// Reads the installer at `path` whole and finds its payload.
platform::Status read_installer(platform::Env& env, const std::string& path, std::string* bytes,
                                payload::Reading* reading);

// The built-in scenario as a payload would hold it: the writers' bytes.
payload::Contents built_in_contents();

// The installer a scenarioc in `folder` starts from when none is given, the
// first found of: one in that folder itself (copied beside it); in a build
// tree (`folder` is its tools/), the stripped release build's
// (build-release/installer/, scripts/build_release.sh), some thirty times
// smaller than one with its debugging symbols; then the build tree's own
// (installer/). Empty when there is none, with the places looked at in
// `looked_at`.
std::string installer_beside(platform::Env& env, const std::string& folder, std::string* looked_at);

// installer_beside() for the folder of the running scenarioc.
std::string default_installer(platform::Env& env, std::string* looked_at);

}  // namespace tools::cli
