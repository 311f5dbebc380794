// Pieces of the number texts: powers of ten, decimal digits written right to left, two
// at a time, the fast rounding to fixed decimals, and the asterisks of a value that does
// not fit.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hl::digits {

/// "00".."99": the two digits of every value below 100.
inline constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// Powers of ten that a uint64_t holds: kPow10[k] == 10^k for k in 0..19.
inline constexpr std::array<uint64_t, 20> kPow10 = [] {
  std::array<uint64_t, 20> p{};
  uint64_t v = 1;
  for (uint64_t& x : p) x = v, v *= 10;  // the last step wraps, unused
  return p;
}();

/// Powers of ten that are exact doubles: kExactPow10[k] == 10^k for k in 0..22 (5^22 is
/// below 2^53).
inline constexpr std::array<double, 23> kExactPow10 = [] {
  std::array<double, 23> p{};
  for (size_t k = 0; k < p.size(); ++k)
    p[k] = k < kPow10.size() ? static_cast<double>(kPow10[k]) : p[k - 1] * 10;
  return p;
}();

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

/// Decimals up to which round_scaled works.
inline constexpr int kFastDecimals = 15;

/// The fast rounding of a magnitude m >= 0 to d >= 0 decimals: m x 10^d rounded to a whole
/// number into `units`. It answers only where the exact binary value and its
/// 15-significant-digit form round the same way: the scaled value below 10^14 (where it
/// converts exactly and its rounding digit is among the 15), and farther from a half than
/// the scaled 15-digit form may lie from it (half a unit of the 15th digit, 5e-15, plus
/// the error of the scaling, 2^-53, relative, with room). False when in doubt, and for
/// inf and nan.
inline bool round_scaled(double m, int d, uint64_t& units) {
  if (d > kFastDecimals) return false;
  const double scaled = m * kExactPow10[static_cast<size_t>(d)];
  if (!(scaled < 1e14)) return false;
  const int64_t whole = static_cast<int64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);  // exact
  if (std::fabs(fraction - 0.5) <= scaled * 6e-15) return false;
  units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  return true;
}

/// Fills out[0..width) with asterisks; returns false, the result of a value that does
/// not fit.
inline bool fill_asterisks(int width, char* out) {
  if (width > 0) std::memset(out, '*', static_cast<size_t>(width));
  return false;
}

}  // namespace hl::digits
