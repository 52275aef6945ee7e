#include "tools/serve/open_browser.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs what windows.h declares.
#include <shellapi.h>
#else
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
extern char** environ;
#endif

namespace tools::serve {

std::string open_in_browser(const std::string& url) {
#ifdef _WIN32
  // The URL is plain ASCII, made by the server itself.
  const std::wstring wide(url.begin(), url.end());
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32)
    return "the default browser could not be started (error " + std::to_string(result) + ")";
  return {};
#else
  // xdg-open hands the URL to the desktop's browser and returns; no shell
  // sees the URL.
  char program[] = "xdg-open";
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  if (const int error = posix_spawnp(&child, program, nullptr, nullptr, argv, environ))
    return std::string("xdg-open could not be started: ") + std::strerror(error);
  // Reaped on a thread of its own: an xdg-open that waits for the browser
  // must not hold up the server, which only starts answering after this.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return {};
#endif
}

}  // namespace tools::serve
