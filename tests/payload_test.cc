/*
 * Checks the payload that sits after a program's bytes in one file. encode turns Contents into
 * bytes, and read scans a whole file image and reports whether a payload is there whole, damaged
 * or not at all, with its byte span, version, checksum state, contents and problem text. Most
 * tests build a file from kProgram, the encoded bytes and sometimes trailing bytes, then check
 * what read returns. name_problem and contents_problem are checked alone against their exact
 * messages, and the last test reads seed files from the fuzz corpus.
 */
#include "payload/payload.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/sha256.h"

namespace {

using model::FileKind;
using payload::Reading;
using Found = payload::Reading::Found;

// A stand-in for the program the payload is appended to.
constexpr char kProgramHead[] =
    "\x7f"
    "ELF program bytes\0\x89";
// sizeof minus one drops the literal's closing NUL but keeps the embedded one, because the string
// is built with an explicit length: 20 head bytes plus 300 'p' gives 320. The head ends in the
// same byte that starts the start marker, so a single matching byte is not taken as a payload.
const std::string kProgram =
    std::string(kProgramHead, sizeof kProgramHead - 1) + std::string(300, 'p');

// Line ends are CRLF and one byte is 0x80, so every file's bytes must come back from read exactly
// as written.
payload::Contents small_contents() {
  return {"Bracciano_Lago",
          "2207",
          {{FileKind::kLineSource, "[LINEA]\r\nline\r\n"},
           {FileKind::kTrainSource, "train \x80\r\n"},
           {FileKind::kSlowdownForm, "form"}}};
}

// The size is an ASSERT so that the loop never indexes past the shorter list.
void expect_same(const payload::Contents& a, const payload::Contents& b) {
  EXPECT_EQ(a.scenario_name, b.scenario_name);
  EXPECT_EQ(a.train_number, b.train_number);
  ASSERT_EQ(a.files.size(), b.files.size());
  for (size_t i = 0; i < a.files.size(); ++i) {
    EXPECT_EQ(a.files[i].kind, b.files[i].kind);
    EXPECT_EQ(a.files[i].bytes, b.files[i].bytes);
  }
}

// Checks the test helper against the published SHA-256 value for "abc" before other tests rely on
// its algorithm.
TEST(Payload, Sha256OfAKnownText) {
  EXPECT_EQ(testing_support::sha256_hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Payload, ReadsBackWhatWasWrittenAfterAProgram) {
  const std::string bytes = payload::encode(small_contents());
  const Reading reading = payload::read(kProgram + bytes);
  ASSERT_EQ(reading.found, Found::kWhole) << reading.problem;
  // begin and end are offsets into the whole file, so here begin is 320 and end is 320 plus the
  // encoded size.
  EXPECT_EQ(reading.begin, kProgram.size());
  EXPECT_EQ(reading.end, kProgram.size() + bytes.size());
  EXPECT_TRUE(reading.checksum_holds);
  EXPECT_EQ(reading.version, 1u);
  expect_same(reading.contents, small_contents());
}

TEST(Payload, EveryDocumentIsOptional) {
  payload::Contents contents = small_contents();
  // Keeping two entries drops the slowdown form and leaves only the two required sources.
  contents.files.resize(2);
  const Reading reading = payload::read(kProgram + payload::encode(contents));
  ASSERT_EQ(reading.found, Found::kWhole) << reading.problem;
  expect_same(reading.contents, contents);
}

TEST(Payload, AProgramWithoutOneHasNone) {
  EXPECT_EQ(payload::read(kProgram).found, Found::kNone);
  // Empty input counts as no payload, not as damage.
  EXPECT_EQ(payload::read("").found, Found::kNone);
}

TEST(Payload, IsFoundWithASignatureAppended) {
  // With 8192 bytes after it, the payload is still found, so read does not need the payload to end
  // the file.
  const std::string signature(8192, '\x5a');
  const Reading reading = payload::read(kProgram + payload::encode(small_contents()) + signature);
  ASSERT_EQ(reading.found, Found::kWhole) << reading.problem;
  expect_same(reading.contents, small_contents());
}

TEST(Payload, TheSameContentsGiveTheSameBytes) {
  EXPECT_EQ(payload::encode(small_contents()), payload::encode(small_contents()));
}

// Whatever byte is flipped, in the markers, the header, a piece or the
// checksum, the payload is refused: never installed, never mistaken for none.
TEST(Payload, AnyFlippedByteIsDamage) {
  const std::string bytes = payload::encode(small_contents());
  // Each byte is flipped three ways (low bit, high bit, all bits), and 100 bytes follow the
  // payload so that the end of the file is not where the payload ends.
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      std::string file = kProgram + bytes;
      file[kProgram.size() + at] ^= static_cast<char>(flip);
      const Reading reading = payload::read(file + std::string(100, 's'));
      EXPECT_EQ(reading.found, Found::kDamaged) << "byte " << at << " flipped by " << int{flip};
    }
  }
}

// A file cut short anywhere in its payload is refused; only a cut in the
// first bytes of the start marker leaves a program that cannot be told from
// one without a payload.
TEST(Payload, ACutFileIsDamage) {
  const std::string file = kProgram + payload::encode(small_contents());
  // Keeping 4 or more payload bytes, up to one byte short of the whole, must count as damage;
  // keeping 0 to 3 bytes must count as none.
  for (size_t size = kProgram.size() + 4; size < file.size(); ++size)
    EXPECT_EQ(payload::read(std::string_view(file).substr(0, size)).found, Found::kDamaged)
        << "cut at " << size;
  for (size_t size = kProgram.size(); size < kProgram.size() + 4; ++size)
    EXPECT_EQ(payload::read(std::string_view(file).substr(0, size)).found, Found::kNone);
}

TEST(Payload, AnotherFormatVersionIsRefusedWhateverItsChecksum) {
  std::string bytes = payload::encode(small_contents());
  // Byte 16 is the first byte after the 16-byte start marker, and this test treats it as the
  // format version.
  bytes[16] = 2;
  // The checksum made over the changed header: only the version is wrong.
  const size_t checksum_at = bytes.size() - 48;
  // The 32-byte checksum starts 48 bytes before the end, leaves 16 bytes after it, and covers
  // every byte before it, so rewriting it makes the changed header checksum correctly.
  bytes.replace(checksum_at, 32, payload::sha256(bytes.substr(0, checksum_at)));
  const Reading reading = payload::read(kProgram + bytes);
  EXPECT_EQ(reading.found, Found::kDamaged);
  // Even when the payload is refused, read still reports the version it found.
  EXPECT_EQ(reading.version, 2u);
  EXPECT_EQ(reading.problem, "the payload has format version 2, this program reads version 1");
}

TEST(Payload, AHandMadePayloadWithABadNameIsRefused) {
  payload::Contents contents = small_contents();
  contents.scenario_name = "../Bracciano";
  const Reading reading = payload::read(kProgram + payload::encode(contents));
  EXPECT_EQ(reading.found, Found::kDamaged);
  // The checksum holds and the payload is still refused, so the name rules are checked on top of
  // integrity.
  EXPECT_TRUE(reading.checksum_holds);
  EXPECT_EQ(
      reading.problem,
      "the payload is not a scenario to install: the scenario name '../Bracciano' holds \"..\"");
}

TEST(Payload, AChecksumThatFailsStillListsThePieces) {
  std::string file = kProgram + payload::encode(small_contents());
  // size minus 40 falls inside the checksum's span, from size minus 48 up to size minus 16.
  file[file.size() - 40] ^= 1;  // in the checksum
  const Reading reading = payload::read(file);
  EXPECT_EQ(reading.found, Found::kDamaged);
  EXPECT_FALSE(reading.checksum_holds);
  // pieces_read shows that the pieces were parsed before the checksum comparison failed.
  EXPECT_TRUE(reading.pieces_read);
  expect_same(reading.contents, small_contents());
}

TEST(Payload, TheMarkersAreNotInTheReadersConstants) {
  // The markers are what a payload holds; what the reader keeps is their
  // inverse, which never matches.
  EXPECT_EQ(payload::start_marker().size(), 16u);
  EXPECT_NE(payload::start_marker(), payload::end_marker());
  EXPECT_EQ(payload::start_marker()[0], '\x89');
}

TEST(Payload, NamesThatCannotBeFileNamesAreRefused) {
  struct Case {
    std::string name;
    std::string problem;
  };
  // An empty problem means the name is accepted, and each message quotes the name it rejects.
  const Case cases[] = {
      {"Roma Termini", ""},
      {"Città_è", ""},
      {"3291", ""},
      {"", "an empty name"},
      {"a/b", "'a/b' holds a folder separator"},
      {"a\\b", "'a\\b' holds a folder separator"},
      {"..", "'..' holds \"..\""},
      {"a..b", "'a..b' holds \"..\""},
      // The name is shown with its control characters escaped.
      {"a\tb", "'a\\x09b' holds a control character"},
      {std::string("a\0b", 3), "'a\\x00b' holds a control character"},
      {"a\x7f", "'a\\x7F' holds a control character"},
      {"a:b", "'a:b' holds ':', which Windows forbids in file names"},
      {"a*", "'a*' holds '*', which Windows forbids in file names"},
      {"a?", "'a?' holds '?', which Windows forbids in file names"},
      {"a\"", "'a\"' holds '\"', which Windows forbids in file names"},
      {"a<", "'a<' holds '<', which Windows forbids in file names"},
      {"a>", "'a>' holds '>', which Windows forbids in file names"},
      {"a|", "'a|' holds '|', which Windows forbids in file names"},
      {"日本", "'日本' has a character that Windows-1252 cannot represent"},
  };
  for (const Case& c : cases) EXPECT_EQ(payload::name_problem(c.name), c.problem) << c.name;
}

TEST(Payload, ContentsMustHoldBothSourcesOnceInOrder) {
  payload::Contents contents = small_contents();
  EXPECT_EQ(payload::contents_problem(contents), "");
  // Removing the first entry removes the line source.
  contents.files.erase(contents.files.begin());
  EXPECT_EQ(payload::contents_problem(contents), "the line source or the train source is missing");
  contents = small_contents();
  // The appended copy of the last entry is both a repeat and out of order.
  contents.files.push_back(contents.files[2]);
  EXPECT_EQ(payload::contents_problem(contents), "files repeated or out of order");
  contents = small_contents();
  // kCells is not accepted in a payload, whatever its position.
  contents.files[2].kind = FileKind::kCells;
  EXPECT_EQ(payload::contents_problem(contents), "a file that is not a source or a document");
  contents = small_contents();
  // The train number goes through the same name rules as the scenario name.
  contents.train_number = "3/2";
  EXPECT_EQ(payload::contents_problem(contents), "the train number '3/2' holds a folder separator");
}

}  // namespace

namespace {

std::string read_seed(const std::string& name) {
  // FUZZ_INPUTS_DIR comes from the build. A missing seed reads as an empty string, and the ASSERT
  // that follows catches that.
  std::ifstream in(std::string(FUZZ_INPUTS_DIR) + "/corpus/payload/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fuzz target's seeds were made by a writer of their own from the
// layout in docs/payload.md (after the target's one mode byte).
TEST(Payload, ReadsThePayloadsMadeFromTheWrittenLayout) {
  const std::string whole = read_seed("whole");
  ASSERT_FALSE(whole.empty());
  const Reading reading = payload::read(std::string_view(whole).substr(1));
  ASSERT_EQ(reading.found, Found::kWhole) << reading.problem;
  EXPECT_EQ(reading.contents.scenario_name, "Bracciano_Lago");
  EXPECT_EQ(reading.contents.train_number, "2207");
  ASSERT_EQ(reading.contents.files.size(), 3u);
  EXPECT_EQ(reading.contents.files[2].kind, FileKind::kSlowdownForm);
  // A seed holding version 2 must give the same refusal message as the rewritten header above.
  EXPECT_EQ(payload::read(std::string_view(read_seed("version_2")).substr(1)).problem,
            "the payload has format version 2, this program reads version 1");
}

}  // namespace
