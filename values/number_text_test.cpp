/*
 * Checks the field texts against literal results, mainly at the edges: ties, carries, signs and
 * widths that are just enough or one too small. Two helpers turn the char-buffer functions into
 * strings, so that whole fields, with their leading spaces, can be compared. The last tests cover
 * number_text, first with the width and decimals of the call and then with those the number brings
 * along.
 */
#include "values/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace hl {
namespace {

// The returned flag is dropped here, because asterisks in the text already show a value that does
// not fit. A position left unwritten would remain a question mark.
std::string decimal_text(double value, int width, int decimals) {
  std::string out(static_cast<size_t>(width), '?');
  format_decimal(value, width, decimals, out.data());
  return out;
}

std::string integer_text(int64_t value, int width, int decimals) {
  std::string out(static_cast<size_t>(width), '?');
  format_integer(value, width, decimals, out.data());
  return out;
}

// One call of format_decimal and its result; the text has exactly `width` characters.
struct DecimalCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

const DecimalCase kDecimalCases[] = {
    // Halves round away from zero on the 15-significant-digit form.
    {0.0625, 6, 3, " 0.063"},
    {7.8125, 6, 3, " 7.813"},
    {-2.5, 4, 0, "  -3"},
    {2.5, 3, 0, "  3"},
    {8.995, 10, 2, "      9.00"},  // the double lies just below 8.995
    {1.005, 6, 2, "  1.01"},
    {0.125, 5, 2, " 0.13"},
    {-0.125, 5, 2, "-0.13"},
    {4.9999999999999999e-7, 8, 6, "0.000001"},  // 5.00000000000000e-7 to 15 digits
    {0.0000005, 8, 6, "0.000001"},
    {0.00000049999, 8, 6, "0.000000"},
    {1.0 / 3.0, 10, 6, "  0.333333"},
    {2.0 / 3.0, 10, 6, "  0.666667"},
    // Signs: directly before the first digit; none on a value that rounds to zero.
    {-0.5, 6, 3, "-0.500"},
    {-0.0004, 6, 3, " 0.000"},
    {-0.0, 6, 3, " 0.000"},
    {-0.4, 3, 0, "  0"},
    {-12.345, 10, 2, "    -12.35"},
    // Carries that add a digit count against the width.
    {9.9996, 6, 3, "10.000"},
    {99.9996, 6, 3, "******"},
    {-9.9996, 7, 3, "-10.000"},
    {-9.9996, 6, 3, "******"},
    {9.5, 1, 0, "*"},
    {9.4, 1, 0, "9"},
    // Largest storable values and the ones just beyond them.
    {99999.999999, 12, 6, "99999.999999"},
    {99999.9999995, 12, 6, "************"},
    {-99999.999999, 12, 6, "************"},
    {-9999.999999, 12, 6, "-9999.999999"},
    {9999999.999, 11, 3, "9999999.999"},
    {999999999.999, 13, 3, "999999999.999"},
    {999.999999, 10, 6, "999.999999"},
    {1000000, 6, 0, "******"},
    {999999, 6, 0, "999999"},
    // Not finite, or no room for a digit before the point.
    {kInf, 5, 0, "*****"},
    {-kInf, 27, 6, "***************************"},
    {std::nan(""), 4, 1, "****"},
    {0.5, 2, 1, "**"},
    {0, 1, 0, "0"},
    // Decimals of 0 or less mean none.
    {2.5, 3, -1, "  3"},
    // Beyond 15 significant digits the form has zeros.
    {123456789012345678.0, 20, 0, "  123456789012346000"},
    {0.1, 22, 20, "0.10000000000000000000"},
    {1e-20, 8, 6, "0.000000"},
    {0.5, 28, 25, " 0.5000000000000000000000000"},
    {99999999999999.5, 15, 0, "100000000000000"},
    {1e15, 18, 1, "1000000000000000.0"},
};

TEST(NumberText, DecimalCases) {
  for (const DecimalCase& c : kDecimalCases) {
    EXPECT_EQ(decimal_text(c.value, c.width, c.decimals), c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
  }
}

TEST(NumberText, ReturnsWhetherTheValueFits) {
  // Exactly the field's width: the functions write no terminating zero, so this must not be read
  // as a C string.
  char out[6];
  EXPECT_TRUE(format_decimal(9.9996, 6, 3, out));
  EXPECT_FALSE(format_decimal(99.9996, 6, 3, out));
  EXPECT_FALSE(format_decimal(kInf, 6, 3, out));
  // The minus sign takes a place of its own: -99999 fills all six, and one more digit is too many.
  EXPECT_TRUE(format_integer(-99999, 6, 0, out));
  EXPECT_FALSE(format_integer(-999999, 6, 0, out));
}

TEST(NumberText, HugeValuesWriteAllTheirDigits) {
  // The digits come from the 15-digit form, so zeros follow the 1, and not the further digits of
  // the double nearest to 1e300.
  const std::string text = decimal_text(1e300, 301, 0);
  EXPECT_EQ(text, "1" + std::string(300, '0'));
  EXPECT_EQ(decimal_text(1e300, 300, 0), std::string(300, '*'));
}

struct IntegerCase {
  int64_t value;
  int width;
  int decimals;
  const char* text;
};

// Integers keep all 19 digits, with no cut at 15 significant ones. Decimals only add zeros but
// still count: 12 with 2 decimals is "12.00" and does not fit in 4. The smallest int64_t fills its
// 20 characters exactly.
const IntegerCase kIntegerCases[] = {
    {5, 10, 2, "      5.00"},
    {42, 10, 0, "        42"},
    {0, 3, 0, "  0"},
    {-5, 2, 0, "-5"},
    {-5, 1, 0, "*"},
    {1000000, 6, 0, "******"},
    {999999, 6, 0, "999999"},
    {-7, 8, 3, "  -7.000"},
    {12, 4, 2, "****"},
    {std::numeric_limits<int64_t>::min(), 20, 0, "-9223372036854775808"},
    {std::numeric_limits<int64_t>::max(), 19, 0, "9223372036854775807"},
    {std::numeric_limits<int64_t>::max(), 18, 0, "******************"},
    {std::numeric_limits<int64_t>::max(), 25, 2, "   9223372036854775807.00"},
};

TEST(NumberText, IntegerCasesUseExactDigits) {
  for (const IntegerCase& c : kIntegerCases) {
    EXPECT_EQ(integer_text(c.value, c.width, c.decimals), c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
  }
}

TEST(NumberText, WidthAndDecimalsOfTheCall) {
  EXPECT_EQ(number_text(Number::of_integer(7), 0), "         7");  // 0 counts as 10
  EXPECT_EQ(number_text(Number::of_integer(7), -3), "         7");
  // The number's own 2 decimals do not count here; a call without decimals rounds 2.5 away from
  // zero to 3.
  EXPECT_EQ(number_text(Number::of_decimal(2.5, 2), 3), "  3");
  EXPECT_EQ(number_text(Number::of_decimal(0.0625, 2), 6, 3), " 0.063");
  EXPECT_EQ(number_text(Number::of_integer(5), 10, 2), "      5.00");
  EXPECT_EQ(number_text(Number::of_decimal(7.25, 2), 5, 0), "    7");
}

// The expected texts show two own widths: 10 for the small values, and 20 for the 11-digit integer
// and the infinity. Six decimals therefore make 10 + 1 + 6 = 17 characters or 20 + 1 + 6 = 27.
TEST(NumberText, OwnWidthAndDecimals) {
  EXPECT_EQ(number_text(Number::of_integer(42)), "        42");  // a row count
  EXPECT_EQ(number_text(Number::of_integer(12345678901LL)), "         12345678901");
  EXPECT_EQ(number_text(Number::of_decimal(std::log(3.0), 6)), "         1.098612");
  EXPECT_EQ(number_text(Number::of_decimal(-kInf, 6)), std::string(27, '*'));
  EXPECT_EQ(number_text(Number::of_decimal(0.5, 2)), "         0.50");
  // Rounds to zero, so the minus sign goes even though the value is below 0.
  EXPECT_EQ(number_text(Number::of_decimal(-0.25, 0)), "         0");
}

}  // namespace
}  // namespace hl
