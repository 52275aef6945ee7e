// The live page's own script, live.js, embedded when the program is built.
#pragma once

#include <string_view>

namespace tools::serve {

std::string_view live_script();

}  // namespace tools::serve
