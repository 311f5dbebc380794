#include "values/number_text.h"

#include <cmath>
#include <cstring>

#include "values/digits.h"
#include "values/field_parse.h"
#include "values/number_text_exact.h"

namespace hl {

namespace {

// Fills out[0..width) with spaces; two overlapping 8-byte stores for the usual widths.
void fill_spaces(int width, char* out) {
  static constexpr char kSpaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (width >= 8 && width <= 16) {
    std::memcpy(out, kSpaces, 8);
    std::memcpy(out + width - 8, kSpaces, 8);
  } else {
    std::memset(out, ' ', static_cast<size_t>(width));
  }
}

// Lays out a rounded magnitude: `scaled` is the magnitude times 10^d as an integer,
// below 10^15.
bool write_scaled(uint64_t scaled, bool negative, int width, int d, char* out) {
  // The integer part fits in `room` digits when scaled < 10^(room + d).
  const int room = (d > 0 ? width - d - 1 : width) - (negative ? 1 : 0);
  if (room < 1 || (room + d < 20 && scaled >= digits::kPow10[static_cast<size_t>(room + d)])) {
    return digits::fill_asterisks(width, out);
  }
  fill_spaces(width, out);
  char* p = out + width;
  if (d > 0) {
    p = digits::write_fixed(scaled, d, p);
    *--p = '.';
  }
  p = digits::write_all(scaled, p);
  if (negative) p[-1] = '-';
  return true;
}

// The fast way, for values clear of a rounding half: true in `done` when it wrote `out`,
// with in `stored` the value the text reads as (the written digits over 10^d, signed).
bool format_fast(double value, int width, int d, char* out, bool& done, double& stored) {
  done = false;
  uint64_t n = 0;
  if (!digits::round_scaled(std::fabs(value), d, n)) return false;
  done = true;
  const bool negative = value < 0 && n != 0;
  if (!write_scaled(n, negative, width, d, out)) {
    stored = 0;
    return false;
  }
  // n is below 2^53, so this is the double that reading the digits back gives.
  const double magnitude = static_cast<double>(n) / digits::kExactPow10[static_cast<size_t>(d)];
  stored = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

bool format_decimal(double value, int width, int decimals, char* out) {
  if (width <= 0) return false;
  const int d = decimals > 0 ? decimals : 0;
  bool done = false;
  double stored = 0;
  const bool fits = format_fast(value, width, d, out, done, stored);
  return done ? fits : format_decimal_exact(value, width, decimals, out);
}

bool format_decimal_stored(double value, int width, int decimals, char* out, double& stored) {
  stored = 0;
  if (width <= 0) return false;
  const int d = decimals > 0 ? decimals : 0;
  bool done = false;
  const bool fits = format_fast(value, width, d, out, done, stored);
  if (done) return fits;
  if (!format_decimal_exact(value, width, decimals, out)) return false;
  stored = parse_number(std::string_view(out, static_cast<size_t>(width)), width, decimals)
               .as_double();
  return true;
}

bool format_integer(int64_t value, int width, int decimals, char* out) {
  if (width <= 0) return false;
  const int d = decimals > 0 ? decimals : 0;
  const bool negative = value < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const int room = (d > 0 ? width - d - 1 : width) - (negative ? 1 : 0);
  if (room < 1 || (room < 20 && magnitude >= digits::kPow10[static_cast<size_t>(room)])) {
    return digits::fill_asterisks(width, out);
  }
  char* p = out + width;
  if (d > 0) {
    p -= d;
    std::memset(p, '0', static_cast<size_t>(d));
    *--p = '.';
  }
  p = digits::write_all(magnitude, p);
  if (negative) *--p = '-';
  std::memset(out, ' ', static_cast<size_t>(p - out));
  return true;
}

bool format_number(const Number& n, int width, int decimals, char* out) {
  return n.is_integer() ? format_integer(n.integer, width, decimals, out)
                        : format_decimal(n.decimal, width, decimals, out);
}

std::string number_text(const Number& n, int width, int decimals) {
  if (width <= 0) width = 10;
  std::string text(static_cast<size_t>(width), ' ');
  format_number(n, width, decimals, text.data());
  return text;
}

std::string number_text(const Number& n, int width) { return number_text(n, width, 0); }

std::string number_text(const Number& n) {
  const int d = n.decimals > 0 ? n.decimals : 0;
  return number_text(n, d > 0 ? n.width + 1 + d : n.width, d);
}

}  // namespace hl
