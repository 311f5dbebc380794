#include <charconv>
#include <cstdint>
#include <string>

#include "values/digits.h"
#include "values/field_parse.h"

namespace hl {

namespace {

// Whole numbers up to 2^53 are exact doubles; divided by an exact power of ten they give
// the double nearest to the decimal text.
constexpr uint64_t kExactWhole = uint64_t{1} << 53;
constexpr size_t kExactPowers = digits::kExactPow10.size() - 1;
// Digits that always fit in 64 bits.
constexpr size_t kSafeDigits = 19;

bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of a numeric text: the whole number they form, when it fits in 64 bits,
// and where they stand.
struct Digits {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  uint64_t whole = 0;
  bool whole_overflowed = false;
};

// Inlined into both readers: it is the bulk of reading a cell.
[[gnu::always_inline]] inline Digits scan(std::string_view text) {
  Digits d;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && is_leading_blank(text[i])) ++i;
  if (i < n && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  size_t taken = 0;
  auto take_digits = [&](std::string_view& where) {
    const size_t start = i;
    for (; i < n && is_digit(text[i]); ++i) {
      const auto digit = static_cast<uint64_t>(text[i] - '0');
      if (++taken > kSafeDigits && d.whole > (UINT64_MAX - digit) / 10) d.whole_overflowed = true;
      d.whole = d.whole * 10 + digit;
    }
    where = text.substr(start, i - start);
  };
  take_digits(d.integer_digits);
  if (i < n && text[i] == '.') {
    ++i;
    take_digits(d.fraction_digits);
  }
  return d;
}

// The value of the digits as the double nearest to whole / 10^(fraction digits).
double magnitude_of(const Digits& d) {
  const size_t scale = d.fraction_digits.size();
  if (!d.whole_overflowed && d.whole <= kExactWhole && scale <= kExactPowers) {
    return static_cast<double>(d.whole) / digits::kExactPow10[scale];
  }
  // Beyond exact doubles: the correctly rounded value of the same decimal text.
  std::string text;
  text.reserve(d.integer_digits.size() + 1 + scale + 1);
  text.append(d.integer_digits);
  if (text.empty()) text.push_back('0');
  text.push_back('.');
  text.append(d.fraction_digits);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value,
                  std::chars_format::fixed);
  return value;  // 255 characters at most: always within the range of a double
}

// The text read as parse_number reads it, into a Number or a double.
template <typename Result, typename MakeInteger, typename MakeDecimal>
Result read_number(std::string_view text, int decimals, MakeInteger integer, MakeDecimal decimal) {
  const Digits d = scan(text);
  if (decimals > 0) {
    const double m = magnitude_of(d);
    return decimal(d.negative && m != 0 ? -m : m);
  }
  // An integer field; a fraction or a value beyond 64 bits (only in foreign files) reads
  // as a decimal without decimals.
  const size_t scale = d.fraction_digits.size();
  if (!d.whole_overflowed && scale < digits::kPow10.size() && d.whole % digits::kPow10[scale] == 0) {
    const uint64_t whole = d.whole / digits::kPow10[scale];
    const uint64_t limit = d.negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (whole <= limit) {
      return integer(d.negative ? static_cast<int64_t>(0 - whole) : static_cast<int64_t>(whole));
    }
  }
  const double m = magnitude_of(d);
  return decimal(d.negative ? -m : m);
}

}  // namespace

Number parse_number(std::string_view text, int width, int decimals) {
  return read_number<Number>(
      text, decimals,
      [&](int64_t value) { return Number{Number::Kind::kInteger, value, 0, width, 0}; },
      [&](double value) {
        return decimals > 0
                   ? Number{Number::Kind::kDecimal, 0, value, width - decimals - 1, decimals}
                   : Number{Number::Kind::kDecimal, 0, value, width, 0};
      });
}

double parse_value(std::string_view text, int decimals) {
  return read_number<double>(
      text, decimals, [](int64_t value) { return static_cast<double>(value); },
      [](double value) { return value; });
}

}  // namespace hl
