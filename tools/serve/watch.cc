#include "tools/serve/watch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tools::serve {

WatchDecision decide(const Snapshot& shown, const Snapshot& previous, const Snapshot& now) {
  if (now != previous) return WatchDecision::kWait;
  if (now == shown) return WatchDecision::kNothing;
  const bool missing = std::any_of(now.begin(), now.end(),
                                   [](const FileState& f) { return !f.exists && !f.optional; });
  return missing ? WatchDecision::kMissing : WatchDecision::kReload;
}

Snapshot look_at(const std::vector<WatchedFile>& files) {
  Snapshot out;
  out.reserve(files.size());
  for (const WatchedFile& file : files) {
    namespace fs = std::filesystem;
    FileState state;
    state.optional = file.optional;
    const fs::path path(std::u8string(file.path.begin(), file.path.end()));
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A file that cannot be looked at counts as absent; reading it would
    // fail the same way, and the page says which file.
    if (!error && fs::exists(status)) {
      state.exists = true;
      if (fs::is_regular_file(status)) {
        state.size = fs::file_size(path, error);
        if (error) state.size = 0;
      }
      const fs::file_time_type time = fs::last_write_time(path, error);
      if (!error)
        state.modified =
            std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    }
    out.push_back(state);
  }
  return out;
}

}  // namespace tools::serve
