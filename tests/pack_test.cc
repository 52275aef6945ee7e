// scenarioc pack and unpack: a scenario folder into an installer, and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "payload/payload.h"
#include "platform/mem_env.h"
#include "platform/ui.h"
#include "run/run.h"
#include "tests/support/scenario_sources.h"
#include "tests/support/tool_folder.h"
#include "tests/support/utf8_path.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/installer_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using model::FileKind;

// pack only appends to the program: any bytes with the installer's stamp
// stand in for one.
const std::string kWindowsProgram =
    std::string("MZ\x90\0 a Windows program ", 23) + run::kInstallerStamp + " and more";

// Runs scenarioc in ToolFolder's folder, with the fake program copied there as installer.exe and
// an out/ subfolder that receives what pack writes.
class Pack : public testing_support::ToolFolder {
 protected:
  // The base SetUp runs first. out/ is created here so that -o names a file in an existing folder.
  void SetUp() override {
    ToolFolder::SetUp();
    installer_ = path("installer.exe");
    put("installer.exe", kWindowsProgram);
    output_ = test::utf8(folder_path_ / "out");
    fs::create_directory(folder_path_ / "out");
    packed_ = output_ + platform::kSeparator + "packed.exe";
  }
  // Packs folder_ into packed_, starting from installer_. Extra arguments go after -o, so a test
  // can add --scenario, --train or --werror, and can reassign installer_ before calling.
  testing_support::ToolOutcome pack(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"pack", folder_, "--installer", installer_, "-o", packed_};
    args.insert(args.end(), extra.begin(), extra.end());
    return scenarioc(args);
  }

  // UTF-8 paths of the starting installer, the out/ folder and the installer that pack writes
  // there.
  std::string installer_, output_, packed_;
};

TEST_F(Pack, PacksTheSourcesAndTheDocumentsThereAndUnpacksThemAlike) {
  write_given_sources();
  // A route-notes document beside the sources is packed too, which makes the "3 files" in the
  // message.
  put(model::file_name(FileKind::kRouteNotes, std::string("Fiumicino Aeroporto_Roma"), "3291"),
      "Note di linea.\r\n");
  const auto before = snapshot();
  const auto outcome = pack();
  ASSERT_EQ(outcome.status, tools::cli::kExitOk) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  // The reported size must match the file actually written.
  EXPECT_EQ(outcome.out, "packed 'Fiumicino Aeroporto_Roma' train 3291 (3 files) into " + packed_ +
                             " (" + std::to_string(read(packed_).size()) + " bytes)\n");
  EXPECT_EQ(snapshot(), before) << "pack leaves the folder as it is";

  const std::string packed = read(packed_);
  // pack keeps the starting program's bytes and appends the payload, so the payload must begin
  // exactly at kWindowsProgram.size().
  ASSERT_TRUE(packed.starts_with(kWindowsProgram));
  const payload::Reading reading = payload::read(packed);
  ASSERT_EQ(reading.found, payload::Reading::Found::kWhole) << reading.problem;
  EXPECT_EQ(reading.begin, kWindowsProgram.size());
  ASSERT_EQ(reading.contents.files.size(), 3u);
  // The notes are the third file, after the two sources.
  EXPECT_EQ(reading.contents.files[2].bytes, "Note di linea.\r\n");
#ifndef _WIN32
  // On POSIX the written installer must carry the owner's execute bit.
  const fs::perms perms = fs::status(test::fs_path(packed_)).permissions();
  EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none) << "the installer must be runnable";
#endif

  const std::string unpacked = output_ + platform::kSeparator + "unpacked";
  // unpack writes each packed file into a new folder. Each file is compared with the one it came
  // from, except installer.exe, which sat in the folder but is not a scenario file.
  const auto unpack = scenarioc({"unpack", packed_, unpacked});
  ASSERT_EQ(unpack.status, tools::cli::kExitOk) << unpack.err;
  for (const auto& [name, bytes] : before) {
    if (name == "installer.exe") continue;
    EXPECT_EQ(read(unpacked + platform::kSeparator + name), bytes) << name;
  }
  // The folder must hold the three packed files and nothing else.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(test::fs_path(unpacked)), fs::directory_iterator()), 3);
  // A second unpack does not replace what an author may have edited.
  EXPECT_EQ(scenarioc({"unpack", packed_, unpacked}).status, tools::cli::kExitPlatform);
  // --force lets the same unpack replace those files and succeed.
  EXPECT_EQ(scenarioc({"unpack", packed_, unpacked, "--force"}).status, tools::cli::kExitOk);
}

// A Ui that shows nothing and keeps each message box's text, so run_program can run the installer
// in a test.
class SilentUi final : public platform::Ui {
 public:
  void show_waiting(std::string_view) override {}
  void close_waiting() override {}
  void message_box(std::string_view text) override { boxes.emplace_back(text); }
  std::vector<std::string> boxes;
};

// One rule for the length of the names, at its boundary, on the real disk:
// the longest name that fits passes check and pack, and its installer and
// unpack write every file; one byte more is refused by each of them before
// a file is written.
TEST_F(Pack, NamesAtTheLengthBoundaryPassEverywhereAndOneByteMoreNowhere) {
  const std::string train = "3291";
  // The room left for the scenario name is kLongestFileName, minus longest_temporary_suffix(),
  // minus the slowdown form's name built with an empty scenario. So fits is the longest scenario
  // name whose slowdown-form name plus that suffix stays within the limit.
  const size_t fits = model::kLongestFileName - platform::longest_temporary_suffix() -
                      model::file_name(FileKind::kSlowdownForm, "", train).size();
  // The name is tried at fits, where everything must pass, and at fits + 1, where everything must
  // refuse.
  for (size_t length : {fits, fits + 1}) {
    SCOPED_TRACE(length);
    const bool fitting = length == fits;
    const std::string scenario(length, 'n');
    // Each length gets its own sources, installed and unpacked folders, named after the length, so
    // the two rounds share no files.
    const std::string base = folder_ + platform::kSeparator + std::to_string(length);
    const std::string sources = base + "_sources", installed = base + "_installed",
                      unpacked = base + "_unpacked";
    fs::create_directory(test::fs_path(sources));
    fs::create_directory(test::fs_path(installed));
    const auto in = [&](const std::string& folder, FileKind kind) {
      return folder + platform::kSeparator + model::file_name(kind, scenario, train);
    };
    // Written in binary mode, so "\r\n" reaches the disk unchanged.
    const auto write = [](const std::string& path, const std::string& bytes) {
      std::ofstream(test::fs_path(path), std::ios::binary) << bytes;
    };
    // The payload is built by hand beside the sources instead of being taken from pack. This way
    // the installer and unpack are also tried on the over-long name that pack refuses.
    payload::Contents contents{scenario, train, {}};
    for (FileKind kind : payload::kFileOrder) {
      // The two sources are written from the given texts so that check passes. Every other kind
      // gets a small document.
      if (kind == FileKind::kLineSource || kind == FileKind::kTrainSource) {
        ASSERT_FALSE(testing_support::write_source(platform::default_env(), in(sources, kind),
                                                   kind == FileKind::kLineSource
                                                       ? testing_support::given_line_source()
                                                       : testing_support::given_train_source()));
      } else {
        write(in(sources, kind), "documento\r\n");
      }
      // The bytes are read back from disk, so the payload holds exactly what check and pack read.
      contents.files.push_back({kind, read(in(sources, kind))});
    }

    // check and pack must agree: both succeed at fits, both fail with kExitPlatform one byte over,
    // and a refused pack writes no installer.
    auto check = scenarioc({"check", sources, "--scenario", scenario, "--train", train});
    EXPECT_EQ(check.status, fitting ? tools::cli::kExitOk : tools::cli::kExitPlatform) << check.err;
    const std::string packed = base + "_packed.exe";
    auto pack = scenarioc({"pack", sources, "--scenario", scenario, "--train", train, "--installer",
                           installer_, "-o", packed});
    EXPECT_EQ(pack.status, fitting ? tools::cli::kExitOk : tools::cli::kExitPlatform) << pack.err;
    EXPECT_EQ(fs::exists(test::fs_path(packed)), fitting);
    if (!fitting) {
      // The message names the excess, here the single byte over the limit.
      EXPECT_NE(pack.err.find("shorten the scenario name or the train number by 1 bytes"),
                std::string::npos)
          << pack.err;
    }

    // The installer and unpack, on a payload made whatever pack said.
    const std::string program = installed + platform::kSeparator + "installer.exe";
    // The installer is the fake program followed by the payload. payload::read reports an
    // over-long name as damaged even though the bytes are whole.
    write(program, kWindowsProgram + payload::encode(contents));
    EXPECT_EQ(payload::read(read(program)).found,
              fitting ? payload::Reading::Found::kWhole : payload::Reading::Found::kDamaged);
    SilentUi ui;
    std::ostringstream err;
    // The installer writes into its own folder. It returns 0 at fits and run::kExitPlatform one
    // byte over.
    EXPECT_EQ(run::run_program(platform::default_env(), ui, program, err),
              fitting ? 0 : run::kExitPlatform)
        << err.str();
    // Names of the entries in a folder, or an empty set if the folder does not exist.
    const auto listing = [](const std::string& folder) {
      std::set<std::string> names;
      if (fs::exists(test::fs_path(folder)))
        for (const auto& entry : fs::directory_iterator(test::fs_path(folder)))
          names.insert(test::utf8(entry.path().filename()));
      return names;
    };
    std::set<std::string> expected = {"installer.exe"};
    // At fits the installer leaves three documents and three binary files beside itself, but not
    // the two sources. One byte over, only installer.exe remains.
    if (fitting)
      for (FileKind kind : {FileKind::kRouteNotes, FileKind::kSlowdownForm, FileKind::kTrainCard,
                            FileKind::kLineGeometry, FileKind::kService, FileKind::kCells})
        expected.insert(model::file_name(kind, scenario, train));
    EXPECT_EQ(listing(installed), expected) << err.str();

    // unpack refuses the damaged payload with kExitStatus and writes nothing. At fits it writes
    // five files.
    auto unpack = scenarioc({"unpack", program, unpacked});
    EXPECT_EQ(unpack.status, fitting ? tools::cli::kExitOk : tools::cli::kExitStatus) << unpack.err;
    EXPECT_EQ(listing(unpacked).size(), fitting ? 5u : 0u);
  }
}

TEST_F(Pack, RepackingReplacesThePayloadAndGivesTheSameBytesAsPackingOnce) {
  write_given_sources();
  ASSERT_EQ(pack().status, tools::cli::kExitOk);
  const std::string once = read(packed_);
  // A signed installer: bytes after its payload.
  put("installer.exe", once + std::string(8192, '\x5a'));
  ASSERT_EQ(pack().status, tools::cli::kExitOk);
  // The repack must give the same bytes as the first pack.
  EXPECT_EQ(read(packed_), once);
  // Packing over the starting installer itself.
  installer_ = packed_;
  ASSERT_EQ(pack().status, tools::cli::kExitOk);
  EXPECT_EQ(read(packed_), once);
}

TEST_F(Pack, RefusesAScenarioWithAFaultAndWithWerrorOneWithAWarning) {
  // A pendenza line with these values is a fault, so pack returns kExitStatus.
  write_sources(testing_support::line_source_with({"pendenza,  41901,   0"}),
                testing_support::given_train_source());
  auto outcome = pack();
  EXPECT_EQ(outcome.status, tools::cli::kExitStatus);
  const auto check = scenarioc({"check", folder_});
  // pack's error output starts with the same diagnostics that check prints, up to check's first
  // note line.
  EXPECT_TRUE(outcome.err.starts_with(check.out.substr(0, check.out.find("\nnote:"))))
      << outcome.err;
  // A refused pack says so and leaves no installer at the -o path.
  EXPECT_NE(outcome.err.find("not packed, nothing written"), std::string::npos) << outcome.err;
  EXPECT_FALSE(fs::exists(test::fs_path(packed_)));

  write_sources(testing_support::line_source_with({"pendnza, 3000, 0"}),
                testing_support::given_train_source());
  outcome = pack({"--werror"});
  EXPECT_EQ(outcome.status, tools::cli::kExitStatus);
  EXPECT_TRUE(outcome.err.starts_with(path(FileKind::kLineSource) + ":82:1: warning:"))
      << outcome.err;
  EXPECT_NE(outcome.err.find("warning: 'pendnza' matches no keyword"), std::string::npos);
  EXPECT_FALSE(fs::exists(test::fs_path(packed_)));
  // Without --werror the warning is told and the installer made.
  outcome = pack();
  EXPECT_EQ(outcome.status, tools::cli::kExitOk) << outcome.err;
  EXPECT_NE(outcome.err.find("warning: 'pendnza'"), std::string::npos);
}

// The installer is written to a temporary file and renamed: a failure at any
// step leaves the old file whole and no temporary file behind.
TEST_F(Pack, AFailedWriteLeavesTheOldFileWholeAndNothingElse) {
  write_given_sources();
  // An older installer sits at the -o path; every fault below must leave these exact bytes.
  put("out/packed.exe", "an older installer");
  struct Fault {
    const char* name;
    void (*arm)(platform::FaultEnv&);
  };
  // One fault per step of writing: the disk filling after a number of bytes, the first flush
  // failing, and the first rename failing.
  const Fault faults[] = {
      {"a full disk", [](platform::FaultEnv& env) { env.fill_disk_after(100); }},
      {"a failed flush", [](platform::FaultEnv& env) { env.fail_nth(platform::Op::kFlush, 1); }},
      {"a failed rename", [](platform::FaultEnv& env) { env.fail_nth(platform::Op::kRename, 1); }},
  };
  // Each fault gets a fresh FaultEnv over the real environment, so a failure armed for one round
  // does not carry into the next. run_scenarioc runs scenarioc through that environment.
  for (const Fault& fault : faults) {
    platform::FaultEnv env(platform::default_env());
    fault.arm(env);
    const auto outcome = testing_support::run_scenarioc(
        {"pack", folder_, "--installer", installer_, "-o", packed_}, env);
    EXPECT_EQ(outcome.status, tools::cli::kExitPlatform) << fault.name;
    // The error must name the target file and end by saying that nothing was written.
    EXPECT_NE(outcome.err.find("packed.exe"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("; nothing written"), std::string::npos) << outcome.err;
    EXPECT_EQ(read(packed_), "an older installer") << fault.name;
    // out/ must hold only packed.exe afterwards, meaning no temporary file is left from the failed
    // write.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_path_ / "out"), fs::directory_iterator()),
              1)
        << fault.name << ": a temporary file is left";
  }
}

TEST_F(Pack, RefusesNamesThatCannotNameFilesOnWindows) {
  // Refused before any file is looked for: none of these names could be
  // created on Windows anyway.
  for (const char* name : {"Roma:Termini", "Roma..Termini", "Roma|Termini"}) {
    // The names hold ':', '..' and '|'. Each must be refused with kExitPlatform and a message that
    // quotes the name, and no installer may be written.
    const auto outcome = pack({"--scenario", name, "--train", "3291"});
    EXPECT_EQ(outcome.status, tools::cli::kExitPlatform) << name;
    EXPECT_NE(outcome.err.find("the scenario name '" + std::string(name) + "' holds"),
              std::string::npos)
        << outcome.err;
    EXPECT_FALSE(fs::exists(test::fs_path(packed_)));
  }
}

// A name from a hostile payload reaches the terminal with its control
// characters escaped, in the list and in the reason it is refused.
TEST_F(Pack, UnpackListShowsAHostileNameWithItsControlsEscaped) {
  // The scenario name carries an ESC ... BEL sequence, and the train number carries a C1 control
  // encoded as two UTF-8 bytes. payload::encode accepts both, so the guard must be in unpack.
  const payload::Contents hostile{"Roma\x1b]0;owned\x07",
                                  "32\xC2\x9B"
                                  "2J",  // CSI, as one C1 character
                                  {{FileKind::kLineSource, "l"}, {FileKind::kTrainSource, "t"}}};
  put("hostile.exe", kWindowsProgram + payload::encode(hostile));
  // --list returns kExitStatus because the name is refused, yet it still prints the listing.
  const auto list = scenarioc({"unpack", "--list", path("hostile.exe")});
  EXPECT_EQ(list.status, tools::cli::kExitStatus);
  const std::string shown = list.out + list.err;
  // None of the raw control bytes may reach stdout or stderr.
  for (const char* control : {"\x1b", "\x07", "\xC2\x9B"})
    EXPECT_EQ(shown.find(control), std::string::npos) << shown;
  EXPECT_NE(list.out.find("scenario: Roma\\x1B]0;owned\\x07\ntrain: 32\\u009B2J\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.err.find("the scenario name 'Roma\\x1B]0;owned\\x07' holds a control character"),
            std::string::npos)
      << list.err;
}

#ifndef _WIN32
// A document's name taken by something that is not a file is refused by
// name, never left out of the installer without a word.
TEST_F(Pack, RefusesADocumentThatIsNotARegularFile) {
  write_given_sources();
  const std::string notes =
      model::file_name(FileKind::kRouteNotes, std::string("Fiumicino Aeroporto_Roma"), "3291");
  // A FIFO takes the notes document's name. pack must refuse it by name rather than skip it.
  ASSERT_EQ(::mkfifo(path(notes).c_str(), 0600), 0);
  auto outcome = pack();
  EXPECT_EQ(outcome.status, tools::cli::kExitPlatform);
  // The exact message names the path and the reason, and says that nothing was written.
  EXPECT_EQ(outcome.err,
            "scenarioc: cannot read '" + path(notes) + "': not a regular file; nothing written\n");
  EXPECT_FALSE(fs::exists(test::fs_path(packed_)));
  fs::remove(test::fs_path(path(notes)));
  // A directory under the same name must be refused as well.
  fs::create_directory(test::fs_path(path(notes)));
  outcome = pack();
  EXPECT_EQ(outcome.status, tools::cli::kExitPlatform) << outcome.err;
  EXPECT_FALSE(fs::exists(test::fs_path(packed_)));
}
#endif

// unpack --force replaces the scenario's files as one set: a refusal on the
// way leaves every old file as it was.
TEST_F(Pack, UnpackForceReplacesTheFilesAsOneSet) {
  write_given_sources();
  put(model::file_name(FileKind::kRouteNotes, std::string("Fiumicino Aeroporto_Roma"), "3291"),
      "Note.\r\n");
  ASSERT_EQ(pack().status, tools::cli::kExitOk);
  const std::string unpacked = output_ + platform::kSeparator + "unpacked";
  // The target folder already holds old versions of the three files, each with distinct bytes so
  // that any mix-up shows.
  fs::create_directory(test::fs_path(unpacked));
  std::map<std::string, std::string> old;
  for (FileKind kind : {FileKind::kLineSource, FileKind::kTrainSource, FileKind::kRouteNotes}) {
    const std::string name =
        model::file_name(kind, std::string("Fiumicino Aeroporto_Roma"), "3291");
    old[name] = "old " + name;
    std::ofstream(test::fs_path(unpacked + platform::kSeparator + name), std::ios::binary)
        << old[name];
  }
  // Three old files moved aside, then the third new one renamed in: refused.
  platform::FaultEnv env(platform::default_env());
  // The sixth rename fails. As the comment above says, the first three move the old files aside,
  // and the sixth would bring in the third new file.
  env.fail_nth(platform::Op::kRename, 6);
  const auto outcome =
      testing_support::run_scenarioc({"unpack", packed_, unpacked, "--force"}, env);
  EXPECT_EQ(outcome.status, tools::cli::kExitPlatform);
  // A refused unpack prints no success line.
  EXPECT_EQ(outcome.out, "");
  std::map<std::string, std::string> now;
  for (const auto& entry : fs::directory_iterator(test::fs_path(unpacked)))
    now[test::utf8(entry.path().filename())] = read(test::utf8(entry.path()));
  // Afterwards the folder must hold exactly the three old names with their old bytes. This means
  // the old files were moved back, no new file remains, and no other file is left.
  EXPECT_EQ(now, old) << outcome.err;
}

// A file that carries no installer is refused as the starting point, and
// the stamp pack looks for is the one every installer carries.
TEST_F(Pack, RefusesAStartingFileThatIsNoInstaller) {
  // pack looks for the same stamp that run puts in every installer.
  EXPECT_EQ(payload::installer_stamp(), run::kInstallerStamp);
  write_given_sources();
  put("hosts", "127.0.0.1 localhost\n");
  // A plain text file, which carries no stamp, is given as the starting installer.
  installer_ = path("hosts");
  const auto outcome = pack();
  EXPECT_EQ(outcome.status, tools::cli::kExitPlatform);
  // The exact message says what is wrong and which option to use, and that nothing was written.
  EXPECT_EQ(outcome.err, "scenarioc: '" + path("hosts") +
                             "' is not an installer (it carries no installer's stamp); give "
                             "--installer the installer program; nothing written\n");
  EXPECT_FALSE(fs::exists(test::fs_path(packed_)));
}

TEST_F(Pack, RefusesADamagedStartingInstaller) {
  write_given_sources();
  ASSERT_EQ(pack().status, tools::cli::kExitOk);
  std::string damaged = read(packed_);
  // Flips one bit 100 bytes from the end, inside the payload appended by the first pack, so the
  // payload no longer matches its checksum.
  damaged[damaged.size() - 100] ^= 1;
  put("installer.exe", damaged);
  // The first packed file is removed, so the final check shows that the refused pack wrote
  // nothing.
  fs::remove(test::fs_path(packed_));
  const auto outcome = pack();
  EXPECT_EQ(outcome.status, tools::cli::kExitPlatform);
  EXPECT_NE(outcome.err.find("is damaged (the payload's checksum does not match its contents)"),
            std::string::npos)
      << outcome.err;
  EXPECT_FALSE(fs::exists(test::fs_path(packed_)));
}

TEST_F(Pack, ListsWhatAnInstallerInstalls) {
  // Without a payload: the built-in scenario.
  auto list = scenarioc({"unpack", "--list", installer_});
  ASSERT_EQ(list.status, tools::cli::kExitOk) << list.err;
  // With no payload, the listing names the built-in scenario and its files.
  EXPECT_TRUE(
      list.out.starts_with("scenario: Fiumicino Aeroporto_Roma\ntrain: 3291\n"
                           "payload: none, the installer's built-in scenario\n"
                           "  Fiumicino Aeroporto_Roma_linea.txt  "))
      << list.out;
  EXPECT_NE(list.out.find("  Fiumicino Aeroporto_Roma_3291_scheda_treno.txt  "), std::string::npos);

  write_given_sources();
  ASSERT_EQ(pack().status, tools::cli::kExitOk);
  const std::string packed = read(packed_);
  list = scenarioc({"unpack", "--list", packed_});
  ASSERT_EQ(list.status, tools::cli::kExitOk) << list.err;
  // With a payload, the listing gives the format version, the payload's size (the packed size
  // minus the program's size) and the checksum verdict. It then lists each file with its byte
  // count, the two sources in that order.
  EXPECT_EQ(list.out,
            "scenario: Fiumicino Aeroporto_Roma\ntrain: 3291\n"
            "payload: format version 1, " +
                std::to_string(packed.size() - kWindowsProgram.size()) +
                " bytes, checksum holds\n"
                "  Fiumicino Aeroporto_Roma_linea.txt  " +
                std::to_string(read(path(FileKind::kLineSource)).size()) +
                " bytes\n"
                "  Fiumicino Aeroporto_Roma_3291-.txt  " +
                std::to_string(read(path(FileKind::kTrainSource)).size()) + " bytes\n");

  std::string damaged = packed;
  damaged[damaged.size() - 20] ^= 1;  // the checksum
  put("damaged.exe", damaged);
  list = scenarioc({"unpack", "--list", path("damaged.exe")});
  // A mismatched checksum is reported in the listing with kExitStatus. unpack then refuses and
  // does not even create its target folder.
  EXPECT_EQ(list.status, tools::cli::kExitStatus);
  EXPECT_NE(list.out.find("checksum DOES NOT MATCH"), std::string::npos) << list.out;
  const auto unpack = scenarioc({"unpack", path("damaged.exe"), output_ + "/x"});
  EXPECT_EQ(unpack.status, tools::cli::kExitStatus);
  EXPECT_FALSE(fs::exists(test::fs_path(output_ + "/x")));
}

// Without --installer, pack starts from the installer beside scenarioc, then
// from a stripped release build's, then from the build tree's own.
TEST(InstallerBeside, PrefersTheOneBesideThenTheReleaseBuildThenTheBuildTreesOwn) {
  // Three candidate places relative to the tools folder, all with the same program name: beside
  // it, ../../build-release/installer, and ../installer.
  const std::string sep(1, platform::kSeparator);
  const std::string tools = sep + "b" + sep + "build" + sep + "tools";
  const std::string name = "fiumicino_roma_3291";
  const std::string beside = tools + sep + name;
  const std::string release =
      tools + sep + ".." + sep + ".." + sep + "build-release" + sep + "installer" + sep + name;
  const std::string own = tools + sep + ".." + sep + "installer" + sep + name;
  struct Case {
    std::vector<std::string> there;
    std::string found;
  };
  // Each case creates the files listed in there and expects the first one found in the order
  // beside, release, own. own with ".exe" is found when it is the only file present.
  for (const Case& c : {Case{{own, release, beside}, beside}, Case{{own, release}, release},
                        Case{{own}, own}, Case{{own + ".exe"}, own + ".exe"}}) {
    platform::MemEnv env;
    for (const std::string& path : c.there) env.files()[path] = "program";
    std::string looked_at;
    EXPECT_EQ(tools::cli::installer_beside(env, tools, &looked_at), c.found) << c.there.size();
  }
  // With nothing present, installer_beside returns an empty path, and looked_at must quote every
  // place it tried, including own with ".exe".
  platform::MemEnv empty;
  std::string looked_at;
  EXPECT_EQ(tools::cli::installer_beside(empty, tools, &looked_at), "");
  for (const std::string& place : {beside, release, own, own + ".exe"})
    EXPECT_NE(looked_at.find("'" + place + "'"), std::string::npos) << looked_at;
}

}  // namespace
