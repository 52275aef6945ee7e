// The local server behind `scenarioc serve`: one page, its state, and a
// stream of Server-Sent Events that tells each open page when the state
// changed. It listens on 127.0.0.1 only, answers as request_policy.h
// decides, bounds every request and the number of connections, and ends
// cleanly on Ctrl-C, SIGTERM or (on Windows) the console closing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/serve/watch.h"

namespace tools::serve {

// Makes the state a page shows, as JSON text: from the files as they are
// now, or, when `missing` names files the page needs that are gone, saying
// so. Called on the watcher's thread, never two at once.
struct StateMaker {
  std::function<std::string()> load;
  std::function<std::string(const std::vector<std::string>& missing)> missing;
};

struct ServeOptions {
  unsigned short port = 0;  // 0: a free port
  std::string page;         // the HTML page, served as it is
  std::vector<WatchedFile> files;
  StateMaker state;
  // Told the URL once the server listens, before any request is taken.
  std::function<void(const std::string& url)> listening;
  // Told of each reload, for the terminal: "reloaded (status 16)".
  std::function<void(const std::string& what)> log;
};

// Bounds of the server, shared with its tests.
inline constexpr size_t kMostConnections = 64;
inline constexpr size_t kMostEventStreams = 16;
inline constexpr size_t kLargestHeader = size_t{8} * 1024;

// Runs until a signal ends it. Empty when it ended so; otherwise why it
// could not start (the port is taken).
std::string run_server(const ServeOptions& options);

}  // namespace tools::serve
