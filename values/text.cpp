/*
 * Changes case, trims, compares and filters text byte by byte, independent of the locale, so only
 * ASCII letters change case. The trimming functions return views into the caller's characters,
 * which must outlive them; the others build new strings or return a number.
 */
#include "values/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace hl {

namespace {

// Wider than trim and trim_both, which remove spaces only.
bool is_left_trimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_kept_by_filter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '#' ||
         c == '&' || c == '@';
}

}  // namespace

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string_view left_trim(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && is_left_trimmed(text[i])) ++i;
  return text.substr(i);
}

// Eight bytes at a time first: a title of 60 characters stands in a field of 999.
std::string_view trim(std::string_view text) {
  constexpr uint64_t kEightSpaces = 0x2020202020202020ULL;
  size_t n = text.size();
  while (n >= 8) {
    uint64_t word;
    // Copying avoids an unaligned read.
    std::memcpy(&word, text.data() + n - 8, 8);
    if (word != kEightSpaces) break;
    n -= 8;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::string_view trim_both(std::string_view text) {
  text = trim(text);
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

int prefix_compare(std::string_view left, std::string_view right) {
  const size_t n = std::min(left.size(), right.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned, so bytes from 128 up sort after ASCII.
    const auto l = static_cast<unsigned char>(left[i]);
    const auto r = static_cast<unsigned char>(right[i]);
    if (l != r) return l < r ? -1 : 1;
  }
  // Not symmetric: "ABC" against "AB" gives 0, but "AB" against "ABC" gives -1.
  return left.size() >= right.size() ? 0 : -1;
}

// Lower-case letters are dropped, not raised: "Ab-1" gives "A1".
std::string character_filter(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (is_kept_by_filter(c)) result.push_back(c);
  }
  return result;
}

}  // namespace hl
