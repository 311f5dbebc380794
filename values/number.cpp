/*
 * Does arithmetic on numbers that carry a display width and a count of decimals along with their
 * value. Two integers are added, subtracted or multiplied in 64 bits, and the result moves to a
 * double when that overflows; any other pair is computed in doubles. Results are built through
 * of_integer and of_decimal, which choose the width from the value, while absolute mostly edits a
 * copy of its operand. Division, powers, roots and logarithms take their decimals from one shared
 * atomic setting, read at the time of the call.
 */
#include "values/number.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace hl {

namespace {

constexpr int kOrdinaryWidth = 10;
constexpr int kLargeWidth = 20;
// Decimals beyond this range need more than ten characters before the point.
constexpr double kOrdinaryMax = 9'999'999'999.0;
// The minus sign takes one of the ten positions, so the negative side has one digit less.
constexpr double kOrdinaryMin = -999'999'999.0;

// Read by the number functions on any thread (the word statistics begin beside the
// similarity pass, which sets it); what it changes is the decimals a result shows, never
// its value.
std::atomic<int> g_decimals_setting{2};

Number decimal_with_setting(double value) {
  return Number::of_decimal(value, decimals_setting());
}

double value_of(const Number& n) { return n.as_double(); }

bool is_zero(const Number& n) { return n.is_integer() ? n.integer == 0 : n.decimal == 0; }

}  // namespace

Number Number::of_integer(int64_t value) {
  // Ten positions hold every value from -999,999,999 to 9,999,999,999.
  const bool ordinary = value >= -999'999'999 && value <= 9'999'999'999;
  return Number{Kind::kInteger, value, 0, ordinary ? kOrdinaryWidth : kLargeWidth, 0};
}

Number Number::of_decimal(double value, int decimals) {
  const bool large = value > kOrdinaryMax || value < kOrdinaryMin;
  // The setting is stored unchecked, so a negative count of decimals is cut to 0 here.
  return Number{Kind::kDecimal, 0, value, large ? kLargeWidth : kOrdinaryWidth,
                decimals > 0 ? decimals : 0};
}

int decimals_setting() { return g_decimals_setting.load(std::memory_order_relaxed); }
void set_decimals_setting(int decimals) { g_decimals_setting.store(decimals, std::memory_order_relaxed); }

Number add(const Number& a, const Number& b) {
  if (a.is_integer() && b.is_integer()) {
    int64_t sum;
    if (!__builtin_add_overflow(a.integer, b.integer, &sum)) return Number::of_integer(sum);
    // 9,223,372,036,854,775,807 + 1 lands here and becomes the double 2^63, width 20, no decimals.
    return Number::of_decimal(value_of(a) + value_of(b), 0);
  }
  return Number::of_decimal(value_of(a) + value_of(b), std::max(a.decimals, b.decimals));
}

Number subtract(const Number& a, const Number& b) {
  if (a.is_integer() && b.is_integer()) {
    int64_t difference;
    if (!__builtin_sub_overflow(a.integer, b.integer, &difference)) {
      return Number::of_integer(difference);
    }
    return Number::of_decimal(value_of(a) - value_of(b), 0);
  }
  return Number::of_decimal(value_of(a) - value_of(b), std::max(a.decimals, b.decimals));
}

Number multiply(const Number& a, const Number& b) {
  if (a.is_integer() && b.is_integer()) {
    int64_t product;
    if (!__builtin_mul_overflow(a.integer, b.integer, &product)) {
      return Number::of_integer(product);
    }
    return Number::of_decimal(value_of(a) * value_of(b), 0);
  }
  // Decimals add up as in written multiplication: 1.5 x 2.25 gives 3.375 with three.
  return Number::of_decimal(value_of(a) * value_of(b), a.decimals + b.decimals);
}

Number divide(const Number& a, const Number& b) {
  // A zero divisor gives the integer 0, not an infinity; other quotients are decimals, even 6 / 3.
  if (is_zero(b)) return Number::of_integer(0);
  return decimal_with_setting(value_of(a) / value_of(b));
}

Number power(const Number& a, const Number& b) {
  return decimal_with_setting(std::pow(value_of(a), value_of(b)));
}

Number square_root(const Number& a) {
  const double v = value_of(a);
  return decimal_with_setting(v > 0 ? std::sqrt(v) : 0.0);
}

Number natural_log(const Number& a) {
  const double v = value_of(a);
  // Zero, negative values and nan all give minus infinity, which of_decimal makes 20 wide.
  return decimal_with_setting(v > 0 ? std::log(v) : -std::numeric_limits<double>::infinity());
}

// On a tie a is returned, with its own width and decimals.
Number minimum(const Number& a, const Number& b) { return compare(b, a) < 0 ? b : a; }

Number absolute(const Number& a) {
  Number result = a;
  if (a.is_integer()) {
    if (a.integer >= 0) return a;
    // The lowest int64_t has no positive counterpart, and negating it would overflow; as a double,
    // 2^63 is exact.
    if (a.integer == std::numeric_limits<int64_t>::min()) {
      return Number::of_decimal(-static_cast<double>(a.integer), 0);
    }
    // The width stays the operand's: -1,000,000,000 is 20 wide, and so is its absolute value.
    result.integer = -a.integer;
  } else {
    result.decimal = std::fabs(a.decimal);
  }
  return result;
}

}  // namespace hl
