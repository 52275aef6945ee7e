// Opens a URL in the user's default browser, without waiting for it.
#pragma once

#include <string>

namespace tools::serve {

// Empty when the browser was asked to open it (the opener started); else
// why not.
std::string open_in_browser(const std::string& url);

}  // namespace tools::serve
