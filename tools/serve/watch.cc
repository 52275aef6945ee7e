/*
 * Takes a snapshot of each watched file's existence, size, write time and identity from the
 * system's own file query, and decides from three snapshots whether to wait, reload, report a
 * missing file or do nothing.
 */
#include "tools/serve/watch.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32_text.h"
#else
#include <sys/stat.h>
#endif

namespace tools::serve {
namespace {

#ifdef _WIN32
// Joins the two 32-bit halves into one count of 100 ns ticks: high 1, low 5 gives 4294967301.
int64_t ticks(const FILETIME& t) {
  return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}
#endif

// The system's own look, not std::filesystem's: MinGW's keeps whole
// seconds only, and neither gives which file it is.
FileState look_at_one(const WatchedFile& file) {
  FileState state;
  // Set before the look, so a file that cannot be looked at still carries it into decide.
  state.optional = file.optional;
#ifdef _WIN32
  std::wstring path;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!platform::widen(file.path, &path) ||
      !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
    return state;
  state.exists = true;
  state.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  state.modified = ticks(data.ftLastWriteTime);
  state.identity = static_cast<uint64_t>(ticks(data.ftCreationTime));
#else
  struct stat st;
  if (::stat(file.path.c_str(), &st) != 0) return state;
  state.exists = true;
  state.size = static_cast<uint64_t>(st.st_size);
  // Seconds 2 and nanoseconds 5 give 2000000005.
  state.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  state.identity =
      static_cast<uint64_t>(st.st_ino) ^ (static_cast<uint64_t>(st.st_ctim.tv_sec) * 1000000000 +
                                          static_cast<uint64_t>(st.st_ctim.tv_nsec));
#endif
  return state;
}

}  // namespace

WatchDecision decide(const Snapshot& shown, const Snapshot& previous, const Snapshot& now) {
  // Checked first: a look differing from the one before means still unsettled, even if it matches
  // what is shown.
  if (now != previous) return WatchDecision::kWait;
  if (now == shown) return WatchDecision::kNothing;
  const bool missing = std::any_of(now.begin(), now.end(),
                                   [](const FileState& f) { return !f.exists && !f.optional; });
  // An absent optional file leads to a reload, not kMissing.
  return missing ? WatchDecision::kMissing : WatchDecision::kReload;
}

Snapshot look_at(const std::vector<WatchedFile>& files) {
  Snapshot out;
  // One entry per file, in the files' order, so snapshots compare element by element.
  out.reserve(files.size());
  for (const WatchedFile& file : files) out.push_back(look_at_one(file));
  return out;
}

}  // namespace tools::serve
