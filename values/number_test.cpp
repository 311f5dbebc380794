/*
 * Checks the kind, value, width and decimals that Number arithmetic produces, and the order that
 * compare gives across integers and decimals. Many cases go through expect_number; some look at
 * number_text instead, where width and decimals show together. Doubles are compared without
 * tolerance, so inexact expectations such as 1.0 / 3.0 are written as the same computation. The
 * decimals setting is shared by the whole process, which is why the tests run on a fixture that
 * puts it back.
 */
#include "values/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "values/number_text.h"

namespace hl {
namespace {

using Kind = Number::Kind;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Restores the run-wide decimals setting after each test.
class NumberTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = decimals_setting(); }
  void TearDown() override { set_decimals_setting(saved_); }

  static void expect_number(const Number& n, Kind kind, double value, int width, int decimals) {
    EXPECT_EQ(n.kind, kind);
    // as_double() rounds integers beyond 2^53, so a test that needs every digit must compare the
    // integer member as well.
    EXPECT_EQ(n.as_double(), value);
    EXPECT_EQ(n.width, width);
    EXPECT_EQ(n.decimals, decimals);
  }

 private:
  int saved_ = 2;
};

Number dec(double v, int d) { return Number::of_decimal(v, d); }
Number num(int64_t v) { return Number::of_integer(v); }

TEST_F(NumberTest, IntegerWidthHoldsAllDigitsAndSign) {
  EXPECT_EQ(num(0).width, 10);
  EXPECT_EQ(num(9'999'999'999).width, 10);
  // Eleven digits no longer fit ten positions.
  EXPECT_EQ(num(10'000'000'000).width, 20);
  EXPECT_EQ(num(-999'999'999).width, 10);
  // Ten digits and the sign make eleven characters, so the negative limit has one digit fewer than
  // the positive one.
  EXPECT_EQ(num(-1'000'000'000).width, 20);
  EXPECT_EQ(num(kMin).width, 20);
}

TEST_F(NumberTest, DecimalWidthIsTwentyBeyondTheOrdinaryRange) {
  EXPECT_EQ(dec(9'999'999'999.0, 2).width, 10);
  // The limit applies to the value itself: this one has only ten digits before the point, yet lies
  // above 9,999,999,999.
  EXPECT_EQ(dec(9'999'999'999.5, 2).width, 20);
  EXPECT_EQ(dec(-999'999'999.0, 2).width, 10);
  EXPECT_EQ(dec(-999'999'999.5, 2).width, 20);
  EXPECT_EQ(dec(-std::numeric_limits<double>::infinity(), 6).width, 20);
}

TEST_F(NumberTest, AddSubtractMultiplyKeepIntegersExact) {
  expect_number(add(num(2), num(3)), Kind::kInteger, 5, 10, 0);
  expect_number(subtract(num(2), num(3)), Kind::kInteger, -1, 10, 0);
  expect_number(multiply(num(100000), num(100000)), Kind::kInteger, 1e10, 20, 0);
  const Number big = add(num(kMax - 1), num(1));
  EXPECT_TRUE(big.is_integer());
  // A sum made in doubles would be 2^63, and as_double() of the correct integer is also 2^63, so
  // only the integer shows the difference.
  EXPECT_EQ(big.integer, kMax);
}

TEST_F(NumberTest, IntegerOverflowBecomesDecimal) {
  expect_number(add(num(kMax), num(1)), Kind::kDecimal, 9223372036854775808.0, 20, 0);
  // The exact result, -2^63 - 1, has no double of its own and rounds to -2^63.
  expect_number(subtract(num(kMin), num(1)), Kind::kDecimal, -9223372036854775808.0, 20, 0);
  expect_number(multiply(num(kMax), num(2)), Kind::kDecimal, 2.0 * 9223372036854775807.0, 20, 0);
}

TEST_F(NumberTest, DecimalsOfMixedArithmetic) {
  expect_number(add(dec(1.5, 1), num(2)), Kind::kDecimal, 3.5, 10, 1);
  expect_number(add(dec(1.5, 1), dec(0.25, 2)), Kind::kDecimal, 1.75, 10, 2);
  expect_number(subtract(num(2), dec(0.125, 3)), Kind::kDecimal, 1.875, 10, 3);
  expect_number(multiply(dec(1.5, 1), dec(0.25, 2)), Kind::kDecimal, 0.375, 10, 3);
  // The product is whole but stays a decimal: one decimal operand is enough, and the integer adds
  // 0 decimals.
  expect_number(multiply(dec(2.5, 1), num(4)), Kind::kDecimal, 10, 10, 1);
  expect_number(multiply(dec(1e6, 2), dec(1e6, 2)), Kind::kDecimal, 1e12, 20, 4);
}

TEST_F(NumberTest, QuotientsPowersRootsAndLogsTakeTheDecimalsSetting) {
  // This holds only if nothing earlier in the process left another setting behind.
  EXPECT_EQ(decimals_setting(), 2);  // the run starts with 2
  expect_number(divide(num(1), num(4)), Kind::kDecimal, 0.25, 10, 2);
  expect_number(power(num(2), num(10)), Kind::kDecimal, 1024, 10, 2);
  set_decimals_setting(6);
  // The setting changes the decimals carried along, not the value, which remains the full double
  // 1.0 / 3.0.
  expect_number(divide(num(1), num(3)), Kind::kDecimal, 1.0 / 3.0, 10, 6);
  expect_number(square_root(num(16)), Kind::kDecimal, 4, 10, 6);
  expect_number(natural_log(num(1)), Kind::kDecimal, 0, 10, 6);
  expect_number(power(dec(2.0, 1), dec(0.5, 1)), Kind::kDecimal, std::sqrt(2.0), 10, 6);
  EXPECT_EQ(number_text(natural_log(num(3))), "         1.098612");
  EXPECT_EQ(number_text(natural_log(num(1))), "         0.000000");
  EXPECT_EQ(number_text(divide(num(1), num(3))), "         0.333333");
}

TEST_F(NumberTest, DivisionByZeroGivesIntegerZero) {
  const Number zeros[] = {num(0), dec(0.0, 2), dec(-0.0, 2)};
  for (const Number& zero : zeros) {
    expect_number(divide(num(5), zero), Kind::kInteger, 0, 10, 0);
    // In doubles 0 / 0 would be nan; the divisor is tested first, so the dividend does not matter.
    expect_number(divide(num(0), zero), Kind::kInteger, 0, 10, 0);
    expect_number(divide(dec(2.5, 1), zero), Kind::kInteger, 0, 10, 0);
  }
  EXPECT_EQ(number_text(divide(num(5), num(0))), "         0");
}

TEST_F(NumberTest, LogAndRootOfZeroOrLess) {
  set_decimals_setting(6);
  for (const Number& a : {num(0), num(-3), dec(-0.5, 1), dec(0.0, 2)}) {
    const Number log = natural_log(a);
    EXPECT_TRUE(std::isinf(log.decimal) && log.decimal < 0);
    // Minus infinity lies beyond the ordinary range, so its width is 20; with the point and 6
    // decimals the text has 27 characters, all asterisks.
    EXPECT_EQ(number_text(log), std::string(27, '*'));
    expect_number(square_root(a), Kind::kDecimal, 0, 10, 6);
  }
}

TEST_F(NumberTest, MinimumIsAnOperandUnchanged) {
  const Number a = dec(2.0, 3);
  const Number b = num(2);
  EXPECT_EQ(minimum(a, b).kind, Kind::kDecimal);  // equal: the first one
  EXPECT_EQ(minimum(b, a).kind, Kind::kInteger);
  // of_integer gives only widths 10 and 20, so a 6 in the result proves that the operand itself
  // came back, from either position.
  const Number field_value{Kind::kInteger, 7, 0, 6, 0};
  EXPECT_EQ(minimum(field_value, num(8)).width, 6);
  EXPECT_EQ(minimum(num(8), field_value).width, 6);
}

TEST_F(NumberTest, AbsoluteKeepsKindAndDecimals) {
  expect_number(absolute(dec(-2.5, 3)), Kind::kDecimal, 2.5, 10, 3);
  expect_number(absolute(num(-7)), Kind::kInteger, 7, 10, 0);
  expect_number(absolute(num(kMin)), Kind::kDecimal, 9223372036854775808.0, 20, 0);
}

TEST_F(NumberTest, ComparisonIsExactAcrossKinds) {
  EXPECT_EQ(compare(num(1), dec(1.0, 2)), 0);
  // Both whole parts are 0, so the tiny fraction alone decides.
  EXPECT_LT(compare(num(0), dec(1e-300, 2)), 0);
  EXPECT_GT(compare(dec(0.1 + 0.2, 2), dec(0.3, 2)), 0);  // no tolerance
  EXPECT_NE(compare(dec(1.0 / 3.0, 2), dec(0.33, 2)), 0);  // no rounding to decimals
  // Beyond 2^53 a double conversion of the integer would tie.
  EXPECT_LT(compare(num(kMax), dec(9223372036854775808.0, 0)), 0);  // 2^63
  // This is the largest double below 2^63. Converting kMax to a double would give 2^63 instead of
  // 2^63 - 1.
  EXPECT_GT(compare(num(kMax), dec(9223372036854774784.0, 0)), 0);  // 2^63 - 1024
  EXPECT_GT(compare(num((int64_t{1} << 53) + 1), dec(9007199254740992.0, 0)), 0);
  // With the decimal first, compare swaps the operands and negates the result, so the order is
  // checked both ways.
  EXPECT_LT(compare(dec(9007199254740992.0, 0), num((int64_t{1} << 53) + 1)), 0);
  // -2^63 is the one bound that still converts to int64_t, so it must reach the comparison of
  // whole parts and tie there.
  EXPECT_EQ(compare(num(kMin), dec(-9223372036854775808.0, 0)), 0);
  // -2.5 is cut towards zero to -2, which ties with the integer; the fraction -0.5 then puts the
  // decimal below.
  EXPECT_GT(compare(num(-2), dec(-2.5, 1)), 0);
  EXPECT_LT(compare(num(-3), dec(-2.5, 1)), 0);
  // Infinity is caught by the range check, before a conversion to int64_t that would be undefined.
  EXPECT_LT(compare(num(5), dec(std::numeric_limits<double>::infinity(), 0)), 0);
  EXPECT_EQ(compare(dec(0.0, 1), dec(-0.0, 1)), 0);
}

}  // namespace
}  // namespace hl
