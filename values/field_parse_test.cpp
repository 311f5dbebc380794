/*
 * Checks the reading of numeric field texts through parse_number and parse_value, which share one
 * scan of the digits but build their results separately. A table fixes kind, value, width and
 * decimals for short texts; further tests cover integers that no double can hold, long digit
 * strings measured against strtod, and texts from format_decimal that must print back unchanged.
 * Values are compared with EXPECT_EQ and no tolerance, so a result one step away from the nearest
 * double fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "values/field_parse.h"
#include "values/number_text.h"

namespace hl {
namespace {

using Kind = Number::Kind;

struct ParseCase {
  std::string text;
  int width;
  // Serves both as the argument and as the expected decimals of the result. Above 0 it makes the
  // result a decimal, even for a blank text.
  int decimals;
  Kind kind;
  double value;
  int number_width;  // the width the value carries
};

// In "  -12.5" the digits form 125 with one after the point, so the value is 125 / 10, then
// negated. The point in the text sets the divisor, not the decimals argument.
TEST(ParseNumber, ReadsDigitsAsOneWholeNumberOverAPowerOfTen) {
  const ParseCase cases[] = {
      {"  0.333333", 10, 6, Kind::kDecimal, 0.333333, 3},
      {"0.001", 5, 3, Kind::kDecimal, 0.001, 1},  // the same double as the constant
      {"      0.1", 9, 1, Kind::kDecimal, 0.1, 7},
      {"99999.999999", 12, 6, Kind::kDecimal, 99999.999999, 5},
      {"  -12.5", 7, 1, Kind::kDecimal, -12.5, 5},
      {" \t\r\n 12", 7, 0, Kind::kInteger, 12, 7},  // leading blanks of four kinds
      {"+7", 2, 0, Kind::kInteger, 7, 2},
      {"12ab", 4, 0, Kind::kInteger, 12, 4},  // stops at the first other character
      {"1 2", 3, 0, Kind::kInteger, 1, 3},
      {"3.25.7", 6, 2, Kind::kDecimal, 3.25, 3},
      {"-.5", 3, 1, Kind::kDecimal, -0.5, 1},
      {"-", 1, 0, Kind::kInteger, 0, 1},
      {"       ", 7, 0, Kind::kInteger, 0, 7},  // blank
      {"           ", 11, 3, Kind::kDecimal, 0, 7},
      {"******", 6, 0, Kind::kInteger, 0, 6},  // asterisks
      {"************", 12, 6, Kind::kDecimal, 0, 5},
      {"\v5", 2, 0, Kind::kInteger, 0, 2},  // a vertical tab is no blank
      {"12.0", 4, 0, Kind::kInteger, 12, 4},
      {"12.5", 4, 0, Kind::kDecimal, 12.5, 4},  // a fraction in an integer field
      {"9223372036854775807", 19, 0, Kind::kInteger, 9223372036854775807.0, 19},
      {"-9223372036854775808", 20, 0, Kind::kInteger, -9223372036854775808.0, 20},
      {"9223372036854775808", 19, 0, Kind::kDecimal, 9223372036854775808.0, 19},
      // Twenty digits and more: 2^64 - 1 still fits the whole number, 2^64 no longer.
      {"18446744073709551615", 20, 0, Kind::kDecimal, 18446744073709551616.0, 20},
      {"18446744073709551616", 20, 0, Kind::kDecimal, 18446744073709551616.0, 20},
      {"-184467440737095516160", 22, 0, Kind::kDecimal, -184467440737095516160.0, 22},
      {"0000000000000000000000012", 25, 0, Kind::kInteger, 12, 25},
      {"-0.000000000000000000000", 24, 0, Kind::kDecimal, -0.0, 24},
  };
  for (const ParseCase& c : cases) {
    const Number n = parse_number(c.text, c.width, c.decimals);
    EXPECT_EQ(n.kind, c.kind) << "'" << c.text << "'";
    EXPECT_EQ(n.as_double(), c.value) << "'" << c.text << "'";
    // With decimals, the point and the decimals come off the field width: 10 - 6 - 1 = 3 in the
    // first case. Without them the whole field width stays.
    EXPECT_EQ(n.width, c.number_width) << "'" << c.text << "'";
    EXPECT_EQ(n.decimals, c.decimals) << "'" << c.text << "'";
    // The value alone, as the readers of whole tables take it: the same double, sign
    // of zero included.
    const double value = parse_value(c.text, c.decimals);
    EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check. The last case has 21
    // digits after the point, too many for the integer path, and keeps its minus on the zero.
    EXPECT_EQ(std::signbit(value), std::signbit(n.as_double())) << "'" << c.text << "'";
  }
}

// The integer member is compared, not as_double(), which would round 2^53 + 1 to 2^53 and hide a
// lost digit.
TEST(ParseNumber, IntegersAreExactBeyondTheDoubles) {
  const Number n = parse_number("9007199254740993", 16, 0);  // 2^53 + 1
  ASSERT_TRUE(n.is_integer());
  EXPECT_EQ(n.integer, 9007199254740993LL);
  const Number m = parse_number("-9223372036854775807", 20, 0);
  ASSERT_TRUE(m.is_integer());
  EXPECT_EQ(m.integer, -std::numeric_limits<int64_t>::max());
}

// Each text misses the quick division by a power of ten: its digits form a number above 2^53, or
// more than 22 of them follow the point. That leaves the from_chars path to give the correctly
// rounded value.
TEST(ParseNumber, LongDigitStringsGiveTheNearestDouble) {
  const std::string cases[] = {
      "123456789012345678901234567.89",
      "0.1000000000000000055511151231257827021181583404541015625",
      "9007199254740993.0",  // 2^53 + 1 with a point: beyond exact doubles
      "0.00000000000000000000000123",
      "1" + std::string(254, '0'),
      "." + std::string(200, '0') + "7",
      std::string(120, '9') + "." + std::string(120, '9'),
  };
  for (const std::string& text : cases) {
    const int width = static_cast<int>(text.size());
    // Three decimals force the decimal kind, so the result is in n.decimal even for the text
    // without a point.
    const Number n = parse_number(text, width, 3);
    EXPECT_EQ(n.decimal, std::strtod(text.c_str(), nullptr)) << text;
    // With 0 decimals, "9007199254740993.0" counts as whole and passes through an int64_t;
    // converting that must round to the same double as strtod.
    EXPECT_EQ(parse_value(text, 0), std::strtod(text.c_str(), nullptr)) << text;
    EXPECT_EQ(parse_number("-" + text, width + 1, 3).decimal, -std::strtod(text.c_str(), nullptr))
        << text;
  }
}

TEST(ParseNumber, StoredTextReadsBackToTheSameText) {
  const struct {
    double value;
    int width;
    int decimals;
  } fields[] = {{1.0 / 3.0, 10, 6}, {-2.0 / 3.0, 11, 3}, {12345.678901, 12, 6}, {0.0, 11, 3},
                {1234567.0, 8, 0},  {-5.5, 6, 0}};
  for (const auto& f : fields) {
    std::string stored(static_cast<size_t>(f.width), ' ');
    // The fields reach both formatting paths: -5.5 without decimals lies on a rounding half, which
    // the fast path leaves to format_decimal_exact.
    ASSERT_TRUE(format_decimal(f.value, f.width, f.decimals, stored.data()));
    // Only the text has to survive, not the value: 1/3 comes back as 0.333333. Its width of 3 plus
    // the point and 6 decimals makes up the 10 characters again.
    EXPECT_EQ(number_text(parse_number(stored, f.width, f.decimals)), stored) << f.value;
  }
  // A blank field prints as the text of 0 in its width.
  EXPECT_EQ(number_text(parse_number("       ", 7, 0)), "      0");
  EXPECT_EQ(number_text(parse_number("           ", 11, 3)), "      0.000");
}

}  // namespace
}  // namespace hl
