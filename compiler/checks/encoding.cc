/*
 * Scans a source's raw bytes for the first sign that it was saved as UTF-8 rather than
 * Windows-1252: a leading byte order mark, or a two-byte UTF-8 sequence. It reports that sign
 * once, at its line and column.
 */
#include "compiler/checks/encoding.h"

#include "compiler/warnings.h"

namespace compiler {

std::vector<Diagnostic> encoding_warnings(std::string_view bytes, model::FileKind file) {
  std::vector<Diagnostic> found;
  int line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool bom = i == 0 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
    const bool pair = c >= 0xC2 && c <= 0xDF && i + 1 < bytes.size() &&
                      static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                      static_cast<unsigned char>(bytes[i + 1]) <= 0xBF;
    if (bom || pair) {
      Location at{true, file, line, static_cast<int>(i - line_start) + 1, i, bom ? 3u : 2u};
      found.push_back(warning(at, bom ? "the file starts with a UTF-8 byte order mark; save it as "
                                        "Windows-1252 (ANSI) text"
                                      : "these bytes look like a letter saved as UTF-8 (they read "
                                        "as two Windows-1252 characters); save the file as "
                                        "Windows-1252 (ANSI) text"));
      return found;  // one is enough: the whole file was saved so
    }
    if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
      ++line;
      line_start = i + 1;
    }
  }
  return found;
}

}  // namespace compiler
