#include "values/number_text_exact.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "values/digits.h"

namespace hl {

namespace {

constexpr int kSignificant = 15;

// The decimal form of a positive finite m to 15 significant digits: digits[0] stands at
// the place 10^exponent.
void significant_digits(double m, char (&digits)[kSignificant], int& exponent) {
  char buf[40];
  const auto result =
      std::to_chars(buf, buf + sizeof buf, m, std::chars_format::scientific, kSignificant - 1);
  // "d.dddddddddddddde+XX"
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, kSignificant - 1);
  const char* p = buf + 2 + (kSignificant - 1) + 1;  // past the 'e'
  const bool negative_exponent = *p == '-';
  ++p;
  int e = 0;
  for (; p < result.ptr; ++p) e = e * 10 + (*p - '0');
  exponent = negative_exponent ? -e : e;
}

}  // namespace

bool format_decimal_exact(double value, int width, int decimals, char* out) {
  if (width <= 0) return false;
  if (!std::isfinite(value)) return digits::fill_asterisks(width, out);
  const int d = decimals > 0 ? decimals : 0;
  const int int_room = d > 0 ? width - d - 1 : width;
  if (int_room < 1) return digits::fill_asterisks(width, out);

  // The rounded magnitude is digits[0..len) with digits[0] at the place 10^exponent and
  // zeros beyond; len == 0 is zero.
  char digits[kSignificant];
  int exponent = 0;
  int len = 0;
  const double m = std::fabs(value);
  if (m != 0) {
    significant_digits(m, digits, exponent);
    len = kSignificant;
    const int last_kept = exponent + d;  // index of the digit at the place 10^-d
    if (last_kept < kSignificant - 1) {
      const bool round_up = last_kept >= -1 && digits[last_kept + 1] >= '5';
      len = last_kept >= 0 ? last_kept + 1 : 0;
      if (round_up) {
        int i = len - 1;
        while (i >= 0 && digits[i] == '9') --i;
        if (i >= 0) {
          ++digits[i];
          len = i + 1;  // the nines after it became zeros
        } else {        // all nines (or nothing kept): the carry adds a digit
          digits[0] = '1';
          len = 1;
          ++exponent;
        }
      }
    }
  }

  const bool negative = value < 0 && len > 0;
  const int int_digits = len > 0 && exponent >= 0 ? exponent + 1 : 1;
  if (int_digits + (negative ? 1 : 0) > int_room) return digits::fill_asterisks(width, out);

  auto digit_at = [&](int place) {  // the digit at the place 10^place
    const int i = exponent - place;
    return i >= 0 && i < len ? digits[i] : '0';
  };
  char* p = out + width;
  for (int place = -d; place < 0; ++place) *--p = digit_at(place);
  if (d > 0) *--p = '.';
  for (int place = 0; place < int_digits; ++place) *--p = digit_at(place);
  if (negative) *--p = '-';
  std::memset(out, ' ', static_cast<size_t>(p - out));
  return true;
}

}  // namespace hl
