// Following the files a page shows, as editors save them: in place, to a
// temporary file then renamed over, deleted then created, or caught half-way
// through a write. The files are looked at every poll; the decision what to
// do is pure, so that a sequence of states can be tested without a clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::serve {

// What a look at one file saw.
struct FileState {
  bool exists = false;
  uint64_t size = 0;
  // The last write, as finely as the system keeps it (nanoseconds on
  // Linux, 100 ns on Windows): two saves of the same size within one second
  // must still differ.
  int64_t modified = 0;
  // A file the page can do without (the line geometry file): its absence
  // is shown as such, not as a missing scenario.
  bool optional = false;
  // Which file it is (its inode and change time on Linux, its creation
  // time on Windows): a file renamed over it is another file, even with the
  // same size and time of writing.
  uint64_t identity = 0;

  bool operator==(const FileState&) const = default;
};

// The watched files, in a fixed order.
using Snapshot = std::vector<FileState>;

enum class WatchDecision {
  kNothing,  // what is shown is what is on disk
  kWait,     // a file changed since the last look: a save may be under way
  kReload,   // the files changed and have stood still for one poll: read them
  kMissing,  // a file the page needs is gone, and stays gone: say so
};

// `shown` is what was on disk when the page's state was last made,
// `previous` the look before `now`. A change must stand still for one poll
// before it is read, so that a delete-then-create or a rename is read once,
// whole; a write that pauses longer may be read half-way, and is read again
// when it ends, since its end changes the file once more.
WatchDecision decide(const Snapshot& shown, const Snapshot& previous, const Snapshot& now);

// Looks at each file (UTF-8 paths). Nothing is opened; a file that cannot
// be looked at counts as absent.
struct WatchedFile {
  std::string path;
  bool optional = false;
};
Snapshot look_at(const std::vector<WatchedFile>& files);

}  // namespace tools::serve
