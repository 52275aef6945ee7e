// Text made when the program is compiled, for the grammar table's field
// ranges that state a limit: the limit is written once, as a number, and
// every text that states it is built from that number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace compiler::constant_text {

constexpr size_t decimal_size(int64_t v) {
  size_t n = v <= 0 ? 1 : 0;
  for (int64_t x = v; x != 0; x /= 10) ++n;
  return n;
}

// The decimal digits of V, with its sign: "325", "-3".
template <int64_t V>
struct Decimal {
  static constexpr std::array<char, decimal_size(V)> chars = [] {
    std::array<char, decimal_size(V)> a{};
    int64_t x = V;
    size_t i = a.size();
    do {
      const int64_t digit = x % 10;
      a[--i] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
      x /= 10;
    } while (x != 0);
    if (V < 0) a[0] = '-';
    return a;
  }();
  static constexpr std::string_view text{chars.data(), chars.size()};
};

// The parts one after the other.
template <const std::string_view&... Parts>
struct Joined {
  static constexpr std::array<char, (Parts.size() + ... + 0)> chars = [] {
    std::array<char, (Parts.size() + ... + 0)> a{};
    size_t i = 0;
    for (std::string_view part : {Parts...})
      for (char c : part) a[i++] = c;
    return a;
  }();
  static constexpr std::string_view text{chars.data(), chars.size()};
};

}  // namespace compiler::constant_text
