#include <cmath>

#include "values/number.h"

namespace hl {

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

int sign_of(double x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

// Exact comparison of an integer with a double. A nan is below every number.
int compare_integer_decimal(int64_t i, double d) {
  if (std::isnan(d)) return 1;
  if (d >= kTwoTo63) return -1;
  if (d < -kTwoTo63) return 1;
  // |d| < 2^63 here (or d == -2^63): its whole part is an exact int64_t.
  const double whole = std::trunc(d);
  const int64_t w = static_cast<int64_t>(whole);
  if (i != w) return i < w ? -1 : 1;
  return -sign_of(d - whole);  // exact: the fraction of d
}

int compare_decimals(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

int compare(const Number& a, const Number& b) {
  if (a.is_integer() && b.is_integer()) {
    return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
  }
  if (a.is_integer()) return compare_integer_decimal(a.integer, b.decimal);
  if (b.is_integer()) return -compare_integer_decimal(b.integer, a.decimal);
  return compare_decimals(a.decimal, b.decimal);
}

}  // namespace hl
