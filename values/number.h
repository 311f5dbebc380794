// Numbers: an exact integer or a double, each with a display width and decimals.
#pragma once

#include <cstdint>

namespace hl {

/// A number with its kind, width (characters of the integer part, sign included) and
/// decimals (digits after the point; always 0 for an integer).
struct Number {
  enum class Kind { kInteger, kDecimal };
  Kind kind = Kind::kInteger;
  int64_t integer = 0;  ///< the value when kind == kInteger
  double decimal = 0;   ///< the value when kind == kDecimal
  int width = 10;
  int decimals = 0;

  /// A whole-number constant, row count, row number or field count: width 10 (or more
  /// for more than nine digits).
  static Number of_integer(int64_t value);
  /// A decimal with the given decimals; width 10, or 20 beyond the ordinary range.
  static Number of_decimal(double value, int decimals);

  bool is_integer() const { return kind == Kind::kInteger; }
  double as_double() const { return is_integer() ? static_cast<double>(integer) : decimal; }
};

/// The run-wide decimals setting: 2 at the start of the run, 6 from the first similarity
/// pass on. It decides the decimals of quotients, powers, roots and logarithms.
int decimals_setting();
void set_decimals_setting(int decimals);

Number add(const Number& a, const Number& b);
Number subtract(const Number& a, const Number& b);
Number multiply(const Number& a, const Number& b);
/// A zero divisor gives the integer 0 (width 10), without a message.
Number divide(const Number& a, const Number& b);
Number power(const Number& a, const Number& b);
/// 0 for a value of 0 or less.
Number square_root(const Number& a);
/// Minus infinity for a value of 0 or less.
Number natural_log(const Number& a);
/// The smaller operand itself, the first when both are equal.
Number minimum(const Number& a, const Number& b);
Number absolute(const Number& a);

/// Exact comparison of values, integers and decimals alike: <0, 0 or >0.
int compare(const Number& a, const Number& b);

}  // namespace hl
