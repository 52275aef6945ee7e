/*
 * MemEnv keeps every file as bytes in a map by path, and the MemFiles it hands out write into that
 * map through their path, while FaultEnv wraps any Env and sends each counted call through
 * injected(), which numbers it per operation, appends it to trace_ and decides from the arming
 * whether it fails. FaultEnv's File wraps the base's WritableFile, takes disk space through
 * take_space, and records in written_ how far each created file was written and flushed.
 * lose_unflushed_data later uses written_ to cut the base's copies back. The fail_* calls count
 * from the moment they are made, so they must come before the calls they aim at.
 */
#include "platform/mem_env.h"

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

// Finds its file by path at every call rather than holding on to the bytes,
// so that a delete or a rename while it is open cannot leave it pointing at
// freed memory.
class MemFile final : public WritableFile {
 public:
  MemFile(std::map<std::string, std::string>& files, std::string path)
      : files_(files), path_(std::move(path)) {}
  Status append(std::string_view data) override {
    if (closed_) return Error{"write", path_, "the file is closed"};
    auto it = files_.find(path_);
    // When the path is gone (deleted, or renamed away), the bytes are dropped and the call still
    // succeeds.
    if (it != files_.end()) it->second.append(data);
    return ok();
  }
  Status flush() override {
    if (closed_) return Error{"flush", path_, "the file is closed"};
    return ok();
  }
  Status close() override {
    // Closing twice is allowed; after the first close, append and flush refuse.
    closed_ = true;
    return ok();
  }

 private:
  std::map<std::string, std::string>& files_;
  std::string path_;
  bool closed_ = false;
};

Error not_found(std::string operation, const std::string& path) {
  Error error{std::move(operation), path, "No such file or directory"};
  // Lets callers tell an absent file from any other failure, as find_file's rule requires.
  error.no_such_file = true;
  return error;
}

constexpr std::string_view kOpNames[] = {"open",  "read",   "write", "flush",
                                         "close", "rename", "delete"};
// Adding an Op without a name here stops the build.
static_assert(std::size(kOpNames) == kOpCount);

constexpr char kInjectedReason[] = "Input/output error (injected)";
constexpr char kDiskFullReason[] = "No space left on device (injected)";

}  // namespace

std::string_view op_name(Op op) { return kOpNames[static_cast<int>(op)]; }

// --- MemEnv ----------------------------------------------------------------------------

Status MemEnv::find_file(const std::string& path, FileFound* found) {
  *found = files_.count(path) != 0 ? FileFound::kRegularFile : FileFound::kNothing;
  return ok();
}

Status MemEnv::read_file(const std::string& path, std::string* contents) {
  auto it = files_.find(path);
  if (it == files_.end()) return not_found("open", path);
  *contents = it->second;
  return ok();
}

Status MemEnv::read_regular_file(const std::string& path, size_t limit, std::string* contents) {
  // Cleared first, so that a refusal leaves `contents` empty. With limit 10 and a file of 12
  // bytes, the error reads "12 bytes, more than the 10 allowed".
  contents->clear();
  auto it = files_.find(path);
  if (it == files_.end()) return not_found("open", path);
  if (it->second.size() > limit)
    return Error{"read", path,
                 std::to_string(it->second.size()) + " bytes, more than the " +
                     std::to_string(limit) + " allowed"};
  *contents = it->second;
  return ok();
}

Status MemEnv::new_writable_file(const std::string& path, std::unique_ptr<WritableFile>* file) {
  // operator[] creates the entry, or empties an existing one.
  files_[path].clear();
  *file = std::make_unique<MemFile>(files_, path);
  return ok();
}

Status MemEnv::new_temporary_file(const std::string& target, std::string* temp,
                                  std::unique_ptr<WritableFile>* file) {
  std::string name;
  // The counter runs across every target, so on a fresh MemEnv the first temporary file gets
  // attempt 1 and the next one, beside any target, gets 2. Names a test already put in files_ are
  // skipped.
  do name = temporary_name(target, 0, ++temporary_attempts_);
  while (files_.count(name) != 0);
  // Takes the name at once, so that the MemFile's appends find their entry.
  files_[name];
  *file = std::make_unique<MemFile>(files_, name);
  *temp = std::move(name);
  return ok();
}

Status MemEnv::rename_file(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  // Named after `to` with "replace", as the POSIX Env reports a rename.
  if (it == files_.end()) return not_found("replace", to);
  // The bytes are moved out before the erase, so renaming a file onto itself keeps its content.
  std::string contents = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(contents);
  return ok();
}

Status MemEnv::delete_file(const std::string& path) {
  if (files_.erase(path) == 0) return not_found("delete", path);
  return ok();
}

Status MemEnv::sync_folder(const std::string&) { return ok(); }

namespace {

class MemFolderLock final : public FolderLock {
 public:
  MemFolderLock(std::shared_ptr<std::set<std::string>> locked, std::string folder)
      : locked_(std::move(locked)), folder_(std::move(folder)) {}
  // The set is shared, so a lock outliving its MemEnv still erases its folder safely.
  ~MemFolderLock() override { locked_->erase(folder_); }

 private:
  std::shared_ptr<std::set<std::string>> locked_;
  std::string folder_;
};

}  // namespace

Status MemEnv::try_lock_folder(const std::string& folder, std::unique_ptr<FolderLock>* lock) {
  lock->reset();
  // When the folder is already held, the call succeeds with `lock` left empty, which means another
  // run holds it.
  if (!locked_->insert(folder).second) return ok();
  *lock = std::make_unique<MemFolderLock>(locked_, folder);
  return ok();
}

Status MemEnv::folder_identity(const std::string& folder, std::string* identity) {
  *identity = folder;
  return ok();
}

// --- FaultEnv ----------------------------------------------------------------------------

class FaultEnv::File final : public WritableFile {
 public:
  File(FaultEnv& env, std::string path, std::unique_ptr<WritableFile> base)
      : env_(env), path_(std::move(path)), base_(std::move(base)) {}

  Status append(std::string_view data) override {
    // The write is counted before any space is taken, so an injected failure stores nothing.
    if (Status failure = env_.injected(Op::kWrite, path_, "write")) return failure;
    const size_t fits = env_.take_space(data.size());
    Status status = base_->append(data.substr(0, fits));
    // Only files created through this Env are tracked.
    if (!status) record([&](Written& w) { w.written += fits; });
    if (!status && fits < data.size()) {
      // A full disk takes what fits, then refuses the rest.
      status = Error{"write", path_, kDiskFullReason};
      // trace_.back() is the write just recorded by injected(). With 5 bytes left, appending 8
      // stores 5 and fails; every later append stores 0 and fails.
      env_.trace_.back().failure = status;
    }
    return status;
  }

  Status flush() override {
    if (Status failure = env_.injected(Op::kFlush, path_, "flush")) return failure;
    Status status = base_->flush();
    // Everything written so far now survives lose_unflushed_data.
    if (!status) record([](Written& w) { w.flushed = w.written; });
    return status;
  }

  // Passed on, uncounted: a permission changes no byte of a file.
  Status make_executable() override { return base_->make_executable(); }

  // A failing close still releases the file, as the operating system does.
  Status close() override {
    // The base is closed first, so the file is released even when the close is made to fail.
    Status status = base_->close();
    if (Status failure = env_.injected(Op::kClose, path_, "close")) return failure;
    return status;
  }

 private:
  template <class Change>
  void record(Change change) {
    auto it = env_.written_.find(path_);
    if (it != env_.written_.end()) change(it->second);
  }

  FaultEnv& env_;
  std::string path_;
  std::unique_ptr<WritableFile> base_;
};

void FaultEnv::fail_nth(Op op, int n) {
  const int i = static_cast<int>(op);
  // The target is relative to the calls already made: after 3 writes, fail_nth(Op::kWrite, 2)
  // fails the 5th write.
  fail_at_[i] = calls_[i] + n;
  arming_[i] = n > 0 ? Arming::kOnce : Arming::kOff;
}

void FaultEnv::fail_from(Op op, int n) {
  const int i = static_cast<int>(op);
  fail_at_[i] = calls_[i] + n;
  arming_[i] = n > 0 ? Arming::kFromThenOn : Arming::kOff;
}

void FaultEnv::fail_everything_from(int n) {
  // A position in trace_, counted across all operations. With 4 calls traced, n = 1 gives 5, and
  // the next call fails because 4 + 1 >= 5. Uncounted calls such as find_file and locks never
  // fail.
  everything_from_ = n > 0 ? trace_.size() + static_cast<size_t>(n) : 0;
}

Status FaultEnv::injected(Op op, const std::string& path, std::string_view word) {
  const int i = static_cast<int>(op);
  const int call = ++calls_[i];
  // The machine-wide breakdown applies whatever the operation's own arming is.
  bool fail = everything_from_ != 0 && trace_.size() + 1 >= everything_from_;
  switch (arming_[i]) {
    case Arming::kOff:
      break;
    case Arming::kOnce:
      fail = fail || call == fail_at_[i];
      break;
    case Arming::kFromThenOn:
      fail = fail || call >= fail_at_[i];
      break;
  }
  Status failure;
  if (fail) failure = Error{std::string(word), path, kInjectedReason};
  trace_.push_back(Call{op, path, failure, {}});
  return failure;
}

size_t FaultEnv::take_space(size_t n) {
  // A negative amount means no limit.
  if (disk_left_ < 0) return n;
  const size_t fits = std::min(n, static_cast<size_t>(disk_left_));
  disk_left_ -= static_cast<long long>(fits);
  return fits;
}

Status FaultEnv::lose_unflushed_data() {
  Status first;
  for (auto& [path, w] : written_) {
    // Fully flushed files keep everything.
    if (w.flushed >= w.written) continue;
    // Reset even when cutting the base's copy fails below, so the loss is recorded once.
    w.written = w.flushed;
    if (!base_.file_exists(path)) continue;
    std::string bytes;
    Status status = base_.read_file(path, &bytes);
    // The base copy is rewritten whole, through base_ and uncounted, and cut to the flushed size.
    // The first failure is returned, but the other files are still cut.
    if (!status && bytes.size() > w.flushed) {
      bytes.resize(w.flushed);
      std::unique_ptr<WritableFile> file;
      status = base_.new_writable_file(path, &file);
      if (!status) status = file->append(bytes);
      if (!status) status = file->close();
    }
    if (status && !first) first = status;
  }
  return first;
}

Status FaultEnv::read_file(const std::string& path, std::string* contents) {
  if (Status failure = injected(Op::kOpen, path, "open")) return failure;
  if (Status failure = injected(Op::kRead, path, "read")) return failure;
  return base_.read_file(path, contents);
}

Status FaultEnv::read_regular_file(const std::string& path, size_t limit, std::string* contents) {
  if (Status failure = injected(Op::kOpen, path, "open")) return failure;
  if (Status failure = injected(Op::kRead, path, "read")) return failure;
  return base_.read_regular_file(path, limit, contents);
}

Status FaultEnv::new_temporary_file(const std::string& target, std::string* temp,
                                    std::unique_ptr<WritableFile>* file) {
  // The name is the base's to choose, so the call is counted once it is known.
  std::string name;
  std::unique_ptr<WritableFile> base;
  Status status = base_.new_temporary_file(target, &name, &base);
  // Counted once, whether or not the base succeeded. When the base failed, the trace names the
  // file it tried.
  if (Status failure = injected(Op::kOpen, status ? status->path : name, "create")) {
    if (!status) {
      // As if the file had never been created.
      base.reset();
      // Undoes the creation through base_, so the injected failure leaves no file behind.
      base_.delete_file(name);
    }
    return failure;
  }
  if (status) return status;
  written_[name] = Written{};
  *file = std::make_unique<File>(*this, name, std::move(base));
  *temp = std::move(name);
  return ok();
}

Status FaultEnv::new_writable_file(const std::string& path, std::unique_ptr<WritableFile>* file) {
  if (Status failure = injected(Op::kOpen, path, "create")) return failure;
  std::unique_ptr<WritableFile> base;
  if (Status status = base_.new_writable_file(path, &base)) return status;
  written_[path] = Written{};
  *file = std::make_unique<File>(*this, path, std::move(base));
  return ok();
}

Status FaultEnv::rename_file(const std::string& from, const std::string& to) {
  Status failure = injected(Op::kRename, to, "replace");
  // The source is traced even when the rename is made to fail.
  trace_.back().from = from;
  if (failure) return failure;
  if (Status status = base_.rename_file(from, to)) return status;
  auto it = written_.find(from);
  if (it == written_.end()) {
    // What stood there before this Env is taken as being on the device.
    written_.erase(to);
  } else if (from != to) {
    // The written and flushed sizes follow the file to its new name; renaming a file onto itself
    // changes nothing.
    written_[to] = it->second;
    written_.erase(it);
  }
  return ok();
}

Status FaultEnv::delete_file(const std::string& path) {
  if (Status failure = injected(Op::kDelete, path, "delete")) return failure;
  if (Status status = base_.delete_file(path)) return status;
  written_.erase(path);
  return ok();
}

Status FaultEnv::try_lock_folder(const std::string& folder, std::unique_ptr<FolderLock>* lock) {
  lock->reset();
  // Checked before the base is asked, and never counted in trace_.
  if (fail_locks_) return Error{"lock", folder, "No locks available (injected)"};
  return base_.try_lock_folder(folder, lock);
}

Status FaultEnv::sync_folder(const std::string& folder) {
  // Folder syncs share the kFlush count with file flushes, so fail_nth(Op::kFlush, n) counts both.
  if (Status failure = injected(Op::kFlush, folder, "flush")) return failure;
  return base_.sync_folder(folder);
}

}  // namespace platform
