#include "platform/cp1252.h"

#include <array>

namespace platform {
namespace {

// A byte that Windows-1252 leaves without a character.
constexpr char32_t kNone = 0xFFFFFFFF;

// The character of each byte. The table is fixed and written here, so that
// no conversion depends on a converter the system has to load: a load that
// fails once would otherwise turn good text into wrong bytes.
constexpr std::array<char32_t, 256> kCharacterOf = {
    // 0x00-0x7F: ASCII, each byte itself.
    0x00,
    0x01,
    0x02,
    0x03,
    0x04,
    0x05,
    0x06,
    0x07,
    0x08,
    0x09,
    0x0A,
    0x0B,
    0x0C,
    0x0D,
    0x0E,
    0x0F,
    0x10,
    0x11,
    0x12,
    0x13,
    0x14,
    0x15,
    0x16,
    0x17,
    0x18,
    0x19,
    0x1A,
    0x1B,
    0x1C,
    0x1D,
    0x1E,
    0x1F,
    0x20,
    0x21,
    0x22,
    0x23,
    0x24,
    0x25,
    0x26,
    0x27,
    0x28,
    0x29,
    0x2A,
    0x2B,
    0x2C,
    0x2D,
    0x2E,
    0x2F,
    0x30,
    0x31,
    0x32,
    0x33,
    0x34,
    0x35,
    0x36,
    0x37,
    0x38,
    0x39,
    0x3A,
    0x3B,
    0x3C,
    0x3D,
    0x3E,
    0x3F,
    0x40,
    0x41,
    0x42,
    0x43,
    0x44,
    0x45,
    0x46,
    0x47,
    0x48,
    0x49,
    0x4A,
    0x4B,
    0x4C,
    0x4D,
    0x4E,
    0x4F,
    0x50,
    0x51,
    0x52,
    0x53,
    0x54,
    0x55,
    0x56,
    0x57,
    0x58,
    0x59,
    0x5A,
    0x5B,
    0x5C,
    0x5D,
    0x5E,
    0x5F,
    0x60,
    0x61,
    0x62,
    0x63,
    0x64,
    0x65,
    0x66,
    0x67,
    0x68,
    0x69,
    0x6A,
    0x6B,
    0x6C,
    0x6D,
    0x6E,
    0x6F,
    0x70,
    0x71,
    0x72,
    0x73,
    0x74,
    0x75,
    0x76,
    0x77,
    0x78,
    0x79,
    0x7A,
    0x7B,
    0x7C,
    0x7D,
    0x7E,
    0x7F,
    // 0x80-0x9F: the typographic characters Windows-1252 puts where Latin-1
    // has control characters; five bytes have none.
    0x20AC,
    kNone,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,  //
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    kNone,
    0x017D,
    kNone,  //
    kNone,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,  //
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    kNone,
    0x017E,
    0x0178,  //
    // 0xA0-0xFF: Latin-1, each byte the character of the same number.
    0xA0,
    0xA1,
    0xA2,
    0xA3,
    0xA4,
    0xA5,
    0xA6,
    0xA7,
    0xA8,
    0xA9,
    0xAA,
    0xAB,
    0xAC,
    0xAD,
    0xAE,
    0xAF,
    0xB0,
    0xB1,
    0xB2,
    0xB3,
    0xB4,
    0xB5,
    0xB6,
    0xB7,
    0xB8,
    0xB9,
    0xBA,
    0xBB,
    0xBC,
    0xBD,
    0xBE,
    0xBF,
    0xC0,
    0xC1,
    0xC2,
    0xC3,
    0xC4,
    0xC5,
    0xC6,
    0xC7,
    0xC8,
    0xC9,
    0xCA,
    0xCB,
    0xCC,
    0xCD,
    0xCE,
    0xCF,
    0xD0,
    0xD1,
    0xD2,
    0xD3,
    0xD4,
    0xD5,
    0xD6,
    0xD7,
    0xD8,
    0xD9,
    0xDA,
    0xDB,
    0xDC,
    0xDD,
    0xDE,
    0xDF,
    0xE0,
    0xE1,
    0xE2,
    0xE3,
    0xE4,
    0xE5,
    0xE6,
    0xE7,
    0xE8,
    0xE9,
    0xEA,
    0xEB,
    0xEC,
    0xED,
    0xEE,
    0xEF,
    0xF0,
    0xF1,
    0xF2,
    0xF3,
    0xF4,
    0xF5,
    0xF6,
    0xF7,
    0xF8,
    0xF9,
    0xFA,
    0xFB,
    0xFC,
    0xFD,
    0xFE,
    0xFF,
};

// The byte of `character`, or -1 when Windows-1252 has none.
int byte_of(char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  if (character >= 0xA0 && character <= 0xFF) return static_cast<int>(character);
  for (int byte = 0x80; byte < 0xA0; ++byte)
    if (kCharacterOf[byte] == character) return byte;
  return -1;
}

// The well-formed UTF-8 character at `at` (no overlong form, no surrogate,
// nothing above U+10FFFF) and its length; a length of 0 when there is none.
char32_t decode_utf8(std::string_view text, size_t at, size_t* length) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  *length = 0;
  if (lead < 0x80) {
    *length = 1;
    return lead;
  }
  size_t n = 0;
  char32_t character = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    character = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    character = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < n || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
    character = (character << 6) | (byte(at + k) & 0x3F);
  }
  *length = n;
  return character;
}

void append_utf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {  // every character of the table is in the basic plane
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

bool cp1252_undefined(unsigned char byte) { return kCharacterOf[byte] == kNone; }

Status to_cp1252(std::string_view utf8, std::string* bytes) {
  bytes->clear();
  bytes->reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 0;
    const char32_t character = decode_utf8(utf8, at, &length);
    const int byte = length == 0 ? -1 : byte_of(character);
    if (byte < 0) {
      bytes->clear();
      return Error{"convert to Windows-1252", "",
                   "no Windows-1252 character at byte " + std::to_string(at)};
    }
    bytes->push_back(static_cast<char>(byte));
    at += length;
  }
  return ok();
}

Status from_cp1252(std::string_view bytes, std::string* utf8) {
  utf8->clear();
  utf8->reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char32_t character = kCharacterOf[static_cast<unsigned char>(bytes[i])];
    if (character == kNone) {
      utf8->clear();
      return Error{"convert from Windows-1252", "",
                   "undefined Windows-1252 byte at byte " + std::to_string(i)};
    }
    append_utf8(character, utf8);
  }
  return ok();
}

}  // namespace platform
