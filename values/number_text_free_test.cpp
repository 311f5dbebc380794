/*
 * Pins down the free number texts in three ways: a table of literal results, a long pseudo-random
 * run against std::to_chars, and a table of very long texts. Fixed texts are compared with the
 * correctly rounded binary value, except that a value rounding to zero must lose its minus sign.
 * The appended strings start empty or with a short prefix, since these functions add to a string
 * and must keep what it holds.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "values/number_text.h"

namespace hl {
namespace {

TEST(FreeNumberText, WritesNumbersFixedShortAndShortest) {
  // 0.125 is an exact tie, so the even digit wins and gives 0.12, where format_decimal gives 0.13.
  // The double for 0.015 lies just below it and gives 0.01; the one for 0.05 lies just above it
  // and gives 0.1.
  const struct {
    double value;
    int decimals;
    std::string fixed, number;
  } cases[] = {
      {0.707107, 6, "0.707107", "0.707107"}, {1.334, 3, "1.334", "1.334"},
      {3, 0, "3", "3"},                      {3.0, 2, "3.00", "3"},
      {12.5, 1, "12.5", "12.5"},             {-7.25, 2, "-7.25", "-7.25"},
      {0.12345, 3, "0.123", "0.123"},        {1e6, 1, "1000000.0", "1000000"},
      {123456, 0, "123456", "123456"},       {-0.26, 1, "-0.3", "-0.3"},
      // Rounding to zero leaves no minus sign.
      {-0.0000004, 6, "0.000000", "0"},      {-0.4, 0, "0", "0"},
      {-0.04, 1, "0.0", "0"},                {2.5e-7, 6, "0.000000", "0"},
      {-0.0, 3, "0.000", "0"},
      // Ties are decided by the exact binary value, as std::to_chars does.
      {0.125, 2, "0.12", "0.12"},            {2.5, 0, "2", "2"},
      {-0.05, 1, "-0.1", "-0.1"},            {0.015, 2, "0.01", "0.01"},
      // Beyond the fast range.
      {1e13, 6, "10000000000000.000000", "10000000000000"},
      {0.5, 18, "0.500000000000000000", "0.5"},
  };
  for (const auto& c : cases) {
    std::string fixed, number;
    append_fixed(fixed, c.value, c.decimals);
    append_number(number, c.value, c.decimals);
    EXPECT_EQ(fixed, c.fixed) << c.value << " with " << c.decimals;
    EXPECT_EQ(number, c.number) << c.value << " with " << c.decimals;
  }
  // An infinity is replaced by 0 before formatting, so the one requested decimal is trimmed away
  // as well.
  std::string infinite;
  append_number(infinite, 1.0 / 0.0, 1);
  EXPECT_EQ(infinite, "0");
  const struct {
    double value;
    std::string want;
  } shortest[] = {{2088, "2088"}, {0.5, "0.5"}, {-0.0, "0"}, {0.1 + 0.2, "0.30000000000000004"}};
  for (const auto& c : shortest) {
    std::string out;
    append_shortest(out, c.value);
    EXPECT_EQ(out, c.want) << c.value;
  }
}

// The fixed text of many values, cell values and arbitrary ones, against the correctly
// rounded text of std::to_chars.
TEST(FreeNumberText, FixedTextIsTheCorrectlyRoundedText) {
  // A xorshift generator with a fixed start repeats the same values in each run. The state must
  // not be 0, because the shifts would then yield 0 forever.
  uint64_t state = 88172645463325252u;
  const auto next = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  for (int n = 0; n < 200000; ++n) {
    const int decimals = int(next() % 10);
    const double magnitude = std::pow(10.0, double(next() % 14) - 6);
    // The shift leaves 53 bits, which a double holds exactly, so the fraction lies in [0, 1)
    // before it is scaled by 10^-6 to 10^7.
    double value = double(next() >> 11) / double(uint64_t{1} << 53) * magnitude;
    // Every third value is a whole number of last-digit units, as a table cell holds it: 12345
    // with 2 decimals is 123.45.
    if (n % 3 == 0) value = double(int64_t(next() % 2000001) - 1000000) / std::pow(10.0, decimals);
    if (n % 2) value = -value;
    char buffer[64];
    // std::to_chars keeps the sign of a value that rounds to zero: -0.004 with 2 decimals would be
    // "-0.00", while append_fixed must write "0.00".
    const double reference_value = std::fabs(value) < 0.5 * std::pow(10.0, -decimals) ? 0 : value;
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, reference_value,
                                 std::chars_format::fixed, decimals);
    std::string fixed;
    append_fixed(fixed, value, decimals);
    ASSERT_EQ(fixed, std::string(buffer, r.ptr)) << value << " with " << decimals;
  }
}

// std::to_chars' fixed text, with room for any double.
std::string reference_fixed(double value, int decimals) {
  std::string text(400 + static_cast<size_t>(decimals), '\0');
  const auto r = std::to_chars(text.data(), text.data() + text.size(), value,
                               std::chars_format::fixed, decimals);
  EXPECT_EQ(r.ec, std::errc()) << value;
  text.resize(static_cast<size_t>(r.ptr - text.data()));
  return text;
}

// Values whose fixed text is long: around the 64 characters that a stack buffer holds,
// and up to the widest double. Each is appended behind text already in the string.
TEST(FreeNumberText, WideValuesAreWrittenWhole) {
  const struct {
    double value;
    int decimals;
    size_t length;  // of the fixed text
  } cases[] = {
      {1e62, 0, 63},     {-1e62, 0, 64},    {1e63, 0, 64},      {-1e63, 0, 65},
      {1e60, 3, 64},     {1e60, 4, 65},     {1e100, 0, 101},    {-1e100, 6, 109},
      {DBL_MAX, 0, 309}, {-DBL_MAX, 15, 326}, {1e20, 40, 62},   {0.5, 62, 64},
  };
  for (const auto& c : cases) {
    const std::string want = reference_fixed(c.value, c.decimals);
    // Checks the table itself, so that the cases stay on both sides of the 64-character buffer.
    // The double for 1e60 lies just below it and has 60 digits, hence 60 + 1 + 3 = 64.
    ASSERT_EQ(want.size(), c.length) << c.value << " with " << c.decimals;
    std::string fixed = "x=";
    append_fixed(fixed, c.value, c.decimals);
    EXPECT_EQ(fixed, "x=" + want) << c.value << " with " << c.decimals;
    // The same without trailing zeros of the fraction.
    std::string trimmed = want;
    // Without a point, zeros at the end belong to the integer and must stay.
    if (trimmed.find('.') != std::string::npos) {
      while (trimmed.back() == '0') trimmed.pop_back();
      if (trimmed.back() == '.') trimmed.pop_back();
    }
    std::string number = "x=";
    append_number(number, c.value, c.decimals);
    EXPECT_EQ(number, "x=" + trimmed) << c.value << " with " << c.decimals;
  }
  std::string shortest;
  // This text has 24 characters, the most that a shortest text can need.
  append_shortest(shortest, -DBL_MAX);
  EXPECT_EQ(shortest, "-1.7976931348623157e+308");
  std::string integers;
  // The magnitude 2^63 does not fit in int64_t, so append_integer has to negate in unsigned
  // arithmetic.
  append_integer(integers, std::numeric_limits<int64_t>::min());
  integers += ' ';
  append_integer(integers, std::numeric_limits<int64_t>::max());
  integers += ' ';
  append_integer(integers, 0);
  EXPECT_EQ(integers, "-9223372036854775808 9223372036854775807 0");
}

}  // namespace
}  // namespace hl
