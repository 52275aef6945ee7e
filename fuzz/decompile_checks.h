// The invariants of the decompile: sources recovered from a compile's binary
// files give those files again, and damaged files are refused, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// "<flags><line source>\0<train source>" (the flags as for the compile
// target: bits 2 to 4 all set keep the line source's long numbers), or with
// bit 0 of the flags set, three binary files
// "<geometry size, 3 bytes LE><service size, 2 bytes LE><geometry><service><cells>"
// (a geometry file when bit 1 is set). From sources: when their compile
// writes binary files, the decompile of those either claims the same bytes
// and its sources' compile gives them, or names what it cannot give. From
// files: a refusal names a file; a result claimed exact compiles back to them.
std::string check_decompile(const uint8_t* data, size_t size);

}  // namespace fuzz
