/*
 * Tests three layers over an in-memory file store: MemEnv itself, the FaultEnv wrapper that fails
 * chosen calls and fakes a full disk or a power cut, and plain EnvWrapper forwarding. A Status
 * tests true when it holds a failure, so ASSERT_FALSE means the call succeeded. FaultEnv is built
 * over a MemEnv, and the tests check the MemEnv's files() map directly to see what really reached
 * the store. FaultEnv's trace() and calls() show which calls passed through the wrapper and which
 * of them were failed.
 */
#include "platform/mem_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/env_wrapper.h"

namespace {

using platform::FaultEnv;
using platform::MemEnv;
using platform::Op;
using platform::Status;

// Creates `path` holding `bytes` through `env`, closed.
Status put(platform::Env& env, const std::string& path, const std::string& bytes) {
  // Stops at the first failing step, so close is reached only when the open and the append both
  // succeeded.
  std::unique_ptr<platform::WritableFile> file;
  if (Status status = env.new_writable_file(path, &file)) return status;
  if (Status status = file->append(bytes)) return status;
  return file->close();
}

// Which of the calls in `trace` failed, as a string of '.' and 'x'.
std::string failures(const FaultEnv& env) {
  std::string marks;
  // One mark per traced call, in order, so writes and closes show up as well as opens and
  // deletions.
  for (const FaultEnv::Call& call : env.trace()) marks += call.failure ? 'x' : '.';
  return marks;
}

// --- MemEnv --------------------------------------------------------------------------

TEST(MemEnv, AFileDeletedOrRenamedWhileOpenTakesNoMoreBytes) {
  // Appends after the file is renamed or deleted still report success, and closing it then
  // recreates nothing, so the map ends empty.
  MemEnv env;
  std::unique_ptr<platform::WritableFile> file;
  ASSERT_FALSE(env.new_writable_file("a", &file));
  ASSERT_FALSE(file->append("12"));
  ASSERT_FALSE(env.rename_file("a", "b"));
  EXPECT_FALSE(file->append("34"));
  ASSERT_FALSE(env.delete_file("b"));
  EXPECT_FALSE(file->append("56"));
  EXPECT_FALSE(file->close());
  EXPECT_TRUE(env.files().empty());
}

TEST(MemEnv, AClosedFileRefusesWrites) {
  // After close, append and flush both return failures and the stored contents stay the empty
  // string from creation.
  MemEnv env;
  std::unique_ptr<platform::WritableFile> file;
  ASSERT_FALSE(env.new_writable_file("a", &file));
  ASSERT_FALSE(file->close());
  EXPECT_TRUE(file->append("late"));
  EXPECT_TRUE(file->flush());
  EXPECT_EQ(env.files().at("a"), "");
}

// --- FaultEnv: arming ----------------------------------------------------------------

struct ArmingCase {
  const char* name;
  std::function<void(FaultEnv&)> arm;
  // Six marks: the open and the deletion of each of the three rounds, with closes left out.
  const char* failed;  // per call of the sequence below: '.' passed, 'x' failed
};

class FaultEnvArming : public ::testing::TestWithParam<ArmingCase> {};

// One creation (an open) and one deletion before arming, so that counting
// starts at arming; then three rounds of: create and close a file, delete it.
TEST_P(FaultEnvArming, FailsExactlyTheCallsItIsArmedFor) {
  // calls() is expected to be 4 per op: the open and deletion made before arming plus the three
  // rounds, failed attempts included. The failure marks count only from arming.
  MemEnv base;
  FaultEnv env(base);
  ASSERT_FALSE(put(env, "f0", "x"));  // open, write, close
  ASSERT_FALSE(env.delete_file("f0"));
  GetParam().arm(env);
  std::string marks;
  for (int i = 1; i <= 3; ++i) {
    std::unique_ptr<platform::WritableFile> file;
    const std::string path = "f" + std::to_string(i);
    marks += env.new_writable_file(path, &file) ? 'x' : '.';
    // The close is traced and counted by fail_everything_from, but it gets no mark here.
    if (file) file->close();
    // Writing the map of the base directly bypasses FaultEnv, so the placeholder file adds no
    // traced call.
    if (!file) base.files()[path];  // so that every deletion has a file to delete
    marks += env.delete_file(path) ? 'x' : '.';
  }
  EXPECT_EQ(marks, GetParam().failed);
  EXPECT_EQ(env.calls(Op::kOpen), 4);
  EXPECT_EQ(env.calls(Op::kDelete), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FaultEnvArming,
    ::testing::Values(ArmingCase{"nothing", [](FaultEnv&) {}, "......"},
                      ArmingCase{"second_open_alone", [](FaultEnv& e) { e.fail_nth(Op::kOpen, 2); },
                                 "..x..."},
                      ArmingCase{"disarmed",
                                 [](FaultEnv& e) {
                                   e.fail_nth(Op::kOpen, 2);
                                   // An argument of 0 disarms the earlier fail_nth, so no call
                                   // fails.
                                   e.fail_nth(Op::kOpen, 0);
                                 },
                                 "......"},
                      ArmingCase{"deletes_from_the_second",
                                 [](FaultEnv& e) { e.fail_from(Op::kDelete, 2); }, "...x.x"},
                      // Calls after arming: open, close, delete, open, close, delete, ...
                      ArmingCase{"everything_from_the_fourth",
                                 [](FaultEnv& e) { e.fail_everything_from(4); }, "..xxxx"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaultEnv, TracesEveryCallWithItsFileAndFailure) {
  MemEnv base;
  FaultEnv env(base);
  // The failed rename is traced under its destination path 'u'. read_file shows up as an open
  // followed by a read. The base still holds 't' with its bytes, so the failed rename moved
  // nothing.
  env.fail_nth(Op::kRename, 1);
  ASSERT_FALSE(put(env, "t", "bytes"));
  EXPECT_TRUE(env.rename_file("t", "u"));
  std::string contents;
  EXPECT_FALSE(env.read_file("t", &contents));
  std::vector<std::string> lines;
  for (const FaultEnv::Call& call : env.trace())
    lines.push_back(std::string(platform::op_name(call.op)) + " " + call.path +
                    (call.failure ? " failed" : ""));
  EXPECT_EQ(lines, (std::vector<std::string>{"open t", "write t", "close t", "rename u failed",
                                             "open t", "read t"}));
  EXPECT_EQ(base.files().at("t"), "bytes");
}

// A program sees an injected failure exactly as it would see the machine's.
TEST(FaultEnv, NamesEachFailureAsTheMachineDoes) {
  namespace fs = std::filesystem;
  // The folder must not exist, so that every call below fails on the real machine and yields a
  // Status to compare with.
  const std::string missing = (fs::temp_directory_path() / "mem_env_test_no_such_folder").string();
  ASSERT_FALSE(fs::exists(missing));
  const std::string path = missing + platform::kSeparator + "f";
  platform::Env& real = platform::default_env();

  struct Case {
    Op op;
    std::function<Status(platform::Env&)> call;
  };
  const Case cases[] = {
      {Op::kOpen,
       [&](platform::Env& env) {
         std::string contents;
         return env.read_file(path, &contents);
       }},
      {Op::kOpen,
       [&](platform::Env& env) {
         std::unique_ptr<platform::WritableFile> file;
         return env.new_writable_file(path, &file);
       }},
      {Op::kRename, [&](platform::Env& env) { return env.rename_file(path + "~", path); }},
      {Op::kDelete, [&](platform::Env& env) { return env.delete_file(path); }},
  };
  for (const Case& c : cases) {
    const Status machine = c.call(real);
    ASSERT_TRUE(machine);
    MemEnv base;
    // In memory both names exist, so each call would succeed there unless a failure is injected.
    // read_file is armed as an open.
    base.files()[path] = "";
    base.files()[path + "~"] = "";
    FaultEnv env(base);
    env.fail_nth(c.op, 1);
    const Status injected = c.call(env);
    // If nothing was injected, the machine's message is printed to help diagnose the mismatch.
    ASSERT_TRUE(injected) << machine->message();
    EXPECT_EQ(injected->operation, machine->operation);
    EXPECT_EQ(injected->path, machine->path);
    EXPECT_NE(injected->reason.find("(injected)"), std::string::npos);
  }
}

// --- FaultEnv: the disk and the power ------------------------------------------------

TEST(FaultEnv, AFullDiskStoresWhatFitsAndRefusesTheRest) {
  MemEnv base;
  FaultEnv env(base);
  // With 5 bytes of room, "abc" fits. "defg" stores only "de" and fails, and "h" fails because no
  // room is left. An empty append still succeeds, so the trace reads open, write, write x, write
  // x, write, close.
  env.fill_disk_after(5);
  std::unique_ptr<platform::WritableFile> file;
  ASSERT_FALSE(env.new_writable_file("a", &file));
  EXPECT_FALSE(file->append("abc"));
  const Status full = file->append("defg");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->message(), "cannot write 'a': No space left on device (injected)");
  EXPECT_TRUE(file->append("h"));
  EXPECT_FALSE(file->append(""));
  EXPECT_FALSE(file->close());
  EXPECT_EQ(base.files().at("a"), "abcde");
  EXPECT_EQ(failures(env), "..xx..");
}

TEST(FaultEnv, APowerCutKeepsOnlyWhatAFlushPushedOut) {
  MemEnv base;
  // Entries made before the FaultEnv existed count as already on the device and survive the power
  // cut untouched.
  base.files()["before"] = "from an earlier run";
  base.files()["overwritten"] = "old";
  FaultEnv env(base);
  std::unique_ptr<platform::WritableFile> flushed, unflushed, overwritten, renamed;
  ASSERT_FALSE(env.new_writable_file("flushed", &flushed));
  ASSERT_FALSE(flushed->append("12345"));
  ASSERT_FALSE(flushed->flush());
  ASSERT_FALSE(flushed->append("678"));
  ASSERT_FALSE(env.new_writable_file("unflushed", &unflushed));
  ASSERT_FALSE(unflushed->append("lost"));
  // Writing over a file in place: its old bytes are gone at once, the new
  // ones are not on the device yet.
  ASSERT_FALSE(env.new_writable_file("overwritten", &overwritten));
  ASSERT_FALSE(overwritten->append("new"));
  // A flushed file takes what it has on the device along when it is renamed.
  ASSERT_FALSE(env.new_writable_file("temp", &renamed));
  ASSERT_FALSE(renamed->append("whole"));
  ASSERT_FALSE(renamed->flush());
  ASSERT_FALSE(renamed->close());
  ASSERT_FALSE(env.rename_file("temp", "target"));

  // Each file keeps only its last flushed bytes: "flushed" keeps "12345" and loses "678". Files
  // never flushed remain but are empty. The renamed file carries its flushed bytes to 'target',
  // and 'temp' is gone. None of the open files needs closing first.
  ASSERT_FALSE(env.lose_unflushed_data());
  EXPECT_EQ(base.files(), (std::map<std::string, std::string>{{"before", "from an earlier run"},
                                                              {"flushed", "12345"},
                                                              {"overwritten", ""},
                                                              {"target", "whole"},
                                                              {"unflushed", ""}}));
}

}  // namespace

// Records the permission changes that reach the files it makes; everything
// else goes on to a MemEnv.
class PermissionLog final : public platform::EnvWrapper {
 public:
  explicit PermissionLog(platform::Env& target) : EnvWrapper(target) {}
  std::vector<std::string> made_executable;
  Status new_temporary_file(const std::string& target, std::string* temp,
                            std::unique_ptr<platform::WritableFile>* file) override {
    // Any failure from the wrapped Env is returned as is. Only a successfully opened file gets
    // wrapped.
    if (Status status = EnvWrapper::new_temporary_file(target, temp, file)) return status;
    *file = std::make_unique<Logged>(std::move(*file), *temp, made_executable);
    return platform::ok();
  }

 private:
  class Logged final : public platform::WritableFile {
   public:
    Logged(std::unique_ptr<WritableFile> base, std::string path, std::vector<std::string>& log)
        : base_(std::move(base)), path_(std::move(path)), log_(log) {}
    Status append(std::string_view data) override { return base_->append(data); }
    Status flush() override { return base_->flush(); }
    Status close() override { return base_->close(); }
    Status make_executable() override {
      // The temporary path is recorded before forwarding, so it is logged even if the wrapped
      // file's permission change fails.
      log_.push_back(path_);
      return base_->make_executable();
    }

   private:
    std::unique_ptr<WritableFile> base_;
    std::string path_;
    // This refers to the vector owned by PermissionLog, so a Logged file must not outlive the
    // PermissionLog that made it.
    std::vector<std::string>& log_;
  };
};

// A wrapper that forwards by default, and the fault walk's Env, pass on
// every call, the permission change of an open file included: an installer
// packed through them must still be a program.
TEST(EnvWrapper, PassesEveryCallOnAndFaultEnvThePermissionChangeToo) {
  MemEnv disk;
  PermissionLog log(disk);
  platform::EnvWrapper plain(log);
  FaultEnv faults(log);
  ASSERT_FALSE(put(plain, "/f/a", "bytes"));
  std::string read;
  ASSERT_FALSE(plain.read_file("/f/a", &read));
  EXPECT_EQ(read, "bytes");
  for (platform::Env* env :
       {static_cast<platform::Env*>(&plain), static_cast<platform::Env*>(&faults)}) {
    std::string temp;
    std::unique_ptr<platform::WritableFile> file;
    // Both wrappers sit over the same PermissionLog, so each loop pass must add exactly one logged
    // path, which is the temporary name handed back.
    ASSERT_FALSE(env->new_temporary_file("/f/b", &temp, &file));
    EXPECT_FALSE(file->make_executable());
    EXPECT_EQ(log.made_executable.back(), temp);
    ASSERT_FALSE(file->close());
  }
  EXPECT_EQ(log.made_executable.size(), 2u);
  ASSERT_FALSE(plain.rename_file("/f/a", "/f/c"));
  EXPECT_EQ(disk.files().count("/f/c"), 1u);
  // Only the FaultEnv's own trace is checked. Its two entries come from the temporary file opened
  // through it, since every other call went through the plain wrapper.
  EXPECT_EQ(faults.trace().size(), 2u)
      << "the open and the close; the permission change is not counted";
}
