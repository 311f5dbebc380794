// Pieces of the number text: decimal digits written right to left, two at a time, and
// the asterisks of a value that does not fit.
#pragma once

#include <cstdint>
#include <cstring>

namespace hl::digits {

/// "00".."99": the two digits of every value below 100.
inline constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// Powers of ten that a uint64_t holds: kPow10[k] == 10^k for k in 0..19.
inline constexpr uint64_t kPow10[20] = {1ULL,
                                        10ULL,
                                        100ULL,
                                        1000ULL,
                                        10000ULL,
                                        100000ULL,
                                        1000000ULL,
                                        10000000ULL,
                                        100000000ULL,
                                        1000000000ULL,
                                        10000000000ULL,
                                        100000000000ULL,
                                        1000000000000ULL,
                                        10000000000000ULL,
                                        100000000000000ULL,
                                        1000000000000000ULL,
                                        10000000000000000ULL,
                                        100000000000000000ULL,
                                        1000000000000000000ULL,
                                        10000000000000000000ULL};

/// Number of decimal digits of v (1 for 0).
inline int count(uint64_t v) {
  int n = 1;
  while (n < 20 && v >= kPow10[n]) ++n;
  return n;
}

/// Writes exactly n digits of v (the lowest n, leading zeros included) ending just before
/// `end`, and leaves in v what is above them; returns the position of the first digit
/// written.
inline char* write_fixed(uint64_t& v, int n, char* end) {
  while (n >= 2) {
    const unsigned pair = static_cast<unsigned>(v % 100);
    v /= 100;
    end -= 2;
    end[0] = kPairs[2 * pair];
    end[1] = kPairs[2 * pair + 1];
    n -= 2;
  }
  if (n == 1) {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return end;
}

/// Writes all digits of v (a single 0 for 0) ending just before `end`; returns the
/// position of the first digit written.
inline char* write_all(uint64_t v, char* end) {
  while (v >= 100) {
    const unsigned pair = static_cast<unsigned>(v % 100);
    v /= 100;
    end -= 2;
    end[0] = kPairs[2 * pair];
    end[1] = kPairs[2 * pair + 1];
  }
  if (v >= 10) {
    end -= 2;
    end[0] = kPairs[2 * v];
    end[1] = kPairs[2 * v + 1];
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

/// Fills out[0..width) with asterisks; returns false, the result of a value that does
/// not fit.
inline bool fill_asterisks(int width, char* out) {
  if (width > 0) std::memset(out, '*', static_cast<size_t>(width));
  return false;
}

}  // namespace hl::digits
