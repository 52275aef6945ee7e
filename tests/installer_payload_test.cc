// The installer with a scenario packed into its executable.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "builtin_texts/writers.h"
#include "compiler/compile.h"
#include "job/compile_job.h"
#include "model/file_names.h"
#include "payload/payload.h"
#include "platform/mem_env.h"
#include "platform/ui.h"
#include "run/installer_scenario.h"
#include "run/run.h"

namespace {

using model::FileKind;
using platform::MemEnv;

constexpr char kFolder[] = "/players";
const std::string kProgramPath = std::string(kFolder) + platform::kSeparator + "installer.exe";
// The bytes of the executable before any payload is added; the explicit length 11 keeps the
// embedded NUL, which a plain string literal would cut off.
const std::string kProgram = std::string("MZ program\0", 11) + std::string(200, 'x');

// Keeps waiting-window calls in order as "show" and "close", and each message box text, so tests
// can assert the whole sequence the program showed.
class RecordingUi final : public platform::Ui {
 public:
  void show_waiting(std::string_view) override { calls.emplace_back("show"); }
  void close_waiting() override { calls.emplace_back("close"); }
  void message_box(std::string_view text) override { boxes.emplace_back(text); }
  std::vector<std::string> calls;
  std::vector<std::string> boxes;
};

std::string path_in(const std::string& folder, FileKind kind, const std::string& name,
                    const std::string& train) {
  return folder + platform::kSeparator + model::file_name(kind, name, train);
}

// The built-in scenario's files as its writers write them, by kind.
std::map<FileKind, std::string> built_in_files() {
  // Writes each built-in file into a scratch MemEnv under "/w" and reads it back by its file name;
  // each write is expected to return false.
  MemEnv env;
  std::map<FileKind, std::string> files;
  for (const run::InstallerScenario::File& file : run::built_in_scenario().files) {
    EXPECT_FALSE(file.write(env, "/w"));
    files[file.kind] = env.files()[path_in("/w", file.kind, builtin_texts::kScenarioName,
                                           builtin_texts::kTrainNumber)];
  }
  return files;
}

// A scenario of another name, on the built-in sources, with one document
// of its own.
payload::Contents own_scenario() {
  // Three files: the built-in line and train sources under another scenario name and train number,
  // plus one slowdown form written here.
  std::map<FileKind, std::string> files = built_in_files();
  return {"Bracciano_Lago",
          "2207",
          {{FileKind::kLineSource, files[FileKind::kLineSource]},
           {FileKind::kTrainSource, files[FileKind::kTrainSource]},
           {FileKind::kSlowdownForm, "Nessun rallentamento.\r\n"}}};
}

// The executable is stored at kProgramPath first, because run_program reads its own bytes from
// that path.
int run_packed(MemEnv& env, RecordingUi& ui, const std::string& executable, std::ostream& err) {
  env.files()[kProgramPath] = executable;
  return run::run_program(env, ui, kProgramPath, err);
}

// Waits for the parsers.
TEST(PackedInstaller, OfTheBuiltInScenarioLeavesWhatTheBuiltInOneLeaves) {
  std::map<FileKind, std::string> files = built_in_files();
  payload::Contents contents{builtin_texts::kScenarioName, builtin_texts::kTrainNumber, {}};
  // The packed contents list the built-in files in payload::kFileOrder, so both runs start from
  // the same sources.
  for (FileKind kind : payload::kFileOrder) contents.files.push_back({kind, files[kind]});

  MemEnv packed, built_in;
  RecordingUi packed_ui, built_in_ui;
  std::ostringstream err;
  ASSERT_EQ(run_packed(packed, packed_ui, kProgram + payload::encode(contents), err), 0)
      << err.str();
  // The built-in run appends no payload, and both runs share one error stream.
  ASSERT_EQ(run_packed(built_in, built_in_ui, kProgram, err), 0) << err.str();
  EXPECT_EQ(built_in.files().size(), 7u);
  // The two executables differ by the payload, so only the files the runs wrote are compared.
  packed.files().erase(kProgramPath);
  built_in.files().erase(kProgramPath);
  EXPECT_EQ(packed.files(), built_in.files());
  // The packed run opens the waiting window once and closes it once.
  EXPECT_EQ(packed_ui.calls, (std::vector<std::string>{"show", "close"}));
}

// Waits for the parsers.
TEST(PackedInstaller, LeavesItsDocumentsAndTheBinaryFilesOfItsCompile) {
  const payload::Contents contents = own_scenario();
  MemEnv env;
  RecordingUi ui;
  std::ostringstream err;
  // 8192 bytes follow the payload, and the run must still succeed with them there.
  ASSERT_EQ(run_packed(env, ui, kProgram + payload::encode(contents) + std::string(8192, 's'), err),
            0)
      << err.str();

  // The reference: the same sources compiled where they lie.
  MemEnv reference;
  // The payload's documents are placed where the packed run writes them, then compiled by the same
  // job with no installer involved.
  for (const payload::File& file : contents.files)
    reference.files()[path_in(kFolder, file.kind, "Bracciano_Lago", "2207")] = file.bytes;
  job::JobRequest request;
  request.folder = kFolder;
  request.scenario_name = "Bracciano_Lago";
  request.train_number = "2207";
  ASSERT_EQ(job::run_job(reference, request).outcome(), job::Outcome::kClean);
  // Copying the executable into the reference leaves only the written documents and compiled files
  // to differ.
  reference.files()[kProgramPath] = env.files()[kProgramPath];
  EXPECT_EQ(env.files(), reference.files());
  EXPECT_EQ(env.files().size(), 5u);  // the program, the form, three binary files
  EXPECT_TRUE(ui.boxes.empty());
}

// One named way of spoiling an encoded payload, applied before it is appended to kProgram.
struct Damage {
  const char* name;
  std::string (*apply)(const std::string& payload);
};

// Takes the bytes by value and flips one bit (XOR 0x10) at the given offset, so the original
// payload is reused unchanged for every damage.
std::string flip_at(std::string bytes, size_t at) {
  bytes[at] ^= 0x10;
  return bytes;
}
// Returns the middle of the piece, so the flipped byte lands inside that piece and not on its
// edge.
size_t offset_of(const std::string& payload, std::string_view piece) {
  const size_t at = payload.find(piece);
  EXPECT_NE(at, std::string::npos);
  return at + piece.size() / 2;
}

// Each entry changes the payload in one way: a bit flipped at a fixed offset from the start or the
// end or inside a named piece, a cut at a fixed length, a changed byte 16, or a re-encoded name
// holding ../.
const Damage kDamages[] = {
    {"a flipped header byte", [](const std::string& p) { return flip_at(p, 21); }},
    {"a flipped start marker", [](const std::string& p) { return flip_at(p, 3); }},
    {"a flipped name",
     [](const std::string& p) { return flip_at(p, offset_of(p, "Bracciano_Lago")); }},
    {"a flipped number", [](const std::string& p) { return flip_at(p, p.find("2207") + 1); }},
    {"a flipped line source",
     [](const std::string& p) { return flip_at(p, offset_of(p, own_scenario().files[0].bytes)); }},
    {"a flipped train source",
     [](const std::string& p) { return flip_at(p, offset_of(p, own_scenario().files[1].bytes)); }},
    {"a flipped document",
     [](const std::string& p) { return flip_at(p, offset_of(p, "Nessun rallentamento.")); }},
    {"a flipped checksum", [](const std::string& p) { return flip_at(p, p.size() - 20); }},
    {"a flipped end marker", [](const std::string& p) { return flip_at(p, p.size() - 2); }},
    {"cut in the header", [](const std::string& p) { return p.substr(0, 20); }},
    {"cut in the middle", [](const std::string& p) { return p.substr(0, p.size() / 2); }},
    {"cut before the end marker", [](const std::string& p) { return p.substr(0, p.size() - 16); }},
    {"cut in the end marker", [](const std::string& p) { return p.substr(0, p.size() - 1); }},
    {"another version",
     [](const std::string& p) {
       std::string other = p;
       other[16] = 2;
       return other;
     }},
    {"a name with ../",
     [](const std::string&) {
       // Re-encoded instead of edited, so the payload is well formed apart from the name and must
       // be refused for the name alone.
       payload::Contents contents = own_scenario();
       contents.scenario_name = "../Bracciano_Lago";
       return payload::encode(contents);
     }},
};

// For every damage, the run must exit with kExitPlatform, show exactly the damaged box, open no
// waiting window, leave the folder as it found it, and begin its error text with the program path.
TEST(PackedInstaller, ADamagedPayloadIsRefusedBeforeAnythingIsWritten) {
  const std::string payload = payload::encode(own_scenario());
  for (const Damage& damage : kDamages) {
    MemEnv env;
    // Files of an earlier install stay as they were.
    const std::string old_cells = path_in(kFolder, FileKind::kCells, "Bracciano_Lago", "2207");
    // A file from an earlier install proves the refusal neither deletes nor overwrites anything.
    env.files()[old_cells] = "earlier install";
    RecordingUi ui;
    std::ostringstream err;
    const std::string executable = kProgram + damage.apply(payload);
    EXPECT_EQ(run_packed(env, ui, executable, err), run::kExitPlatform) << damage.name;
    EXPECT_EQ(ui.boxes, std::vector<std::string>{run::damaged_box_text(kProgramPath)})
        << damage.name;
    // The payload is refused before the waiting window would open.
    EXPECT_TRUE(ui.calls.empty()) << damage.name << ": no waiting window";
    const std::map<std::string, std::string> untouched = {{old_cells, "earlier install"},
                                                          {kProgramPath, executable}};
    EXPECT_EQ(env.files(), untouched) << damage.name;
    EXPECT_TRUE(err.str().starts_with("fiumicino_roma_3291: '" + kProgramPath + "' is damaged: "))
        << err.str();
  }
}

// The whole box text is fixed, with the program path on its own line.
TEST(PackedInstaller, TheDamagedBoxIsItalianAndNamesTheProgram) {
  EXPECT_EQ(run::damaged_box_text("C:\\Sim\\x.exe"),
            "Installazione interrotta.\n\nIl programma è danneggiato:\nC:\\Sim\\x.exe\n\n"
            "Nessun file è stato scritto. Scaricare di nuovo il programma.");
}

// The MemEnv is empty, so the executable at kProgramPath cannot be read; the box names the path
// and no file is created.
TEST(PackedInstaller, AnExecutableThatCannotBeReadIsReported) {
  MemEnv env;
  RecordingUi ui;
  std::ostringstream err;
  EXPECT_EQ(run::run_program(env, ui, kProgramPath, err), run::kExitPlatform);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(
      ui.boxes[0].starts_with("Installazione interrotta.\n\nImpossibile aprire:\n" + kProgramPath))
      << ui.boxes[0];
  EXPECT_TRUE(env.files().empty());
}

}  // namespace
