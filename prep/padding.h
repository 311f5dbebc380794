// Trailing spaces of wide fields: a title of 60 characters stands in a field of 999.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace hl {

/// The text without its trailing spaces, as trim() gives it, eight bytes at a time.
inline std::string_view trim_padding(std::string_view text) {
  constexpr uint64_t kEightSpaces = 0x2020202020202020ULL;
  std::size_t n = text.size();
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + n - 8, 8);
    if (word != kEightSpaces) break;
    n -= 8;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

}  // namespace hl
