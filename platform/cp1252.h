// Conversion between the program's UTF-8 text and the Windows-1252 bytes of
// every file it writes or reads. A character that has no Windows-1252 byte,
// and a byte that Windows-1252 leaves undefined, are errors, never a silent "?".
// The conversion is a fixed table in the program: it loads nothing from the
// system, so it gives the same bytes on every platform and every run.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

Status to_cp1252(std::string_view utf8, std::string* bytes);
Status from_cp1252(std::string_view bytes, std::string* utf8);

// Windows-1252 assigns no character to five bytes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D): they are refused both ways.
bool cp1252_undefined(unsigned char byte);

}  // namespace platform
