// The page `scenarioc serve` serves: the route viewer's bar and plot, a
// notice line, the fault panel and the scripts that keep it live. The page
// itself holds no scenario: it asks for the state when it opens.
#pragma once

#include <string>

namespace tools::serve {

std::string live_page();

}  // namespace tools::serve
