// Every input the fuzzers were seeded with or found a fault with, replayed
// through the same invariants.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/decompile_checks.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/payload_checks.h"
#include "fuzz/tool_checks.h"

namespace {

namespace fs = std::filesystem;
using Check = std::string (*)(const uint8_t*, size_t);

// Replays every saved file for one fuzz target from both the corpus and the regressions folders
// under FUZZ_INPUTS_DIR; a check returns an empty string when all its invariants hold, otherwise a
// message that the failing EXPECT prints together with the file path.
void replay(const std::string& target, Check check) {
  int inputs = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    fs::path dir = fs::path(FUZZ_INPUTS_DIR) / kind / target;
    // A missing folder is skipped rather than failed, since only the count at the end has to reach
    // one across both folders.
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      // Binary mode reads the file's bytes exactly as saved, with line endings unchanged.
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
          << entry.path();
      ++inputs;
    }
  }
  // Without this, a target whose folders are all absent or empty would pass while checking
  // nothing.
  EXPECT_GT(inputs, 0) << "no saved inputs for " << target;
}

TEST(FuzzInputs, FieldReader) { replay("field_reader", fuzz::check_field_reader); }
TEST(FuzzInputs, Compile) { replay("compile", fuzz::check_compile); }
TEST(FuzzInputs, PostProcess) { replay("post_process", fuzz::check_post_process); }
TEST(FuzzInputs, Decode) { replay("decode", fuzz::check_decode); }
TEST(FuzzInputs, Plot) { replay("plot", fuzz::check_plot); }
TEST(FuzzInputs, Plan) { replay("plan", fuzz::check_plan); }
TEST(FuzzInputs, Payload) { replay("payload", fuzz::check_payload); }
TEST(FuzzInputs, Render) { replay("render", fuzz::check_render); }
TEST(FuzzInputs, Decompile) { replay("decompile", fuzz::check_decompile); }
TEST(FuzzInputs, LspMessages) { replay("lsp_messages", fuzz::check_lsp_messages); }

}  // namespace
