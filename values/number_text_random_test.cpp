// The fast way to the number text against the exact one and against a plain reference
// built on printf's 15-significant-digit form and string arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "values/field_parse.h"
#include "values/number_text.h"
#include "values/number_text_exact.h"

namespace hl {
namespace {

// The number text done the long way: the value's 15-significant-digit form as a digit string,
// cut one digit past the last decimal, rounded up when that digit is 5 or more.
std::string reference_text(double value, int width, int decimals) {
  // Works on characters alone, so no binary arithmetic can disturb a tie. For 8.995 with 2
  // decimals the mantissa is 899500000000000 and the shift -11, which keeps "8995"; the last 5
  // rounds "899" up to "900", and the point makes it "9.00".
  if (!std::isfinite(value)) return std::string(static_cast<size_t>(width), '*');
  const int d = decimals > 0 ? decimals : 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  const std::string mantissa = std::string(1, buf[0]) + std::string(buf + 2, 14);
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  // floor(m15 * 10^(d+1)) as digits.
  std::string scaled;
  // A zero leaves the string empty, and so does a value below a tenth of the last decimal's unit,
  // which cannot round up.
  if (std::fabs(value) != 0) {
    const int shift = exponent - 14 + d + 1;
    // The shift says how many places the cut lies beyond the 15 digits; the places past them are
    // filled with zeros, not with further digits of the binary value.
    if (shift >= 0) {
      scaled = mantissa + std::string(static_cast<size_t>(shift), '0');
    } else if (-shift < 15) {
      scaled = mantissa.substr(0, static_cast<size_t>(15 + shift));
    }
  }
  if (scaled.empty()) scaled = "0";
  const char rounding_digit = scaled.back();
  // With a single digit kept, nothing is left after this: 0.07 with 1 decimal keeps "7", goes on
  // as "0" and is rounded up to "1", giving "0.1".
  scaled.pop_back();
  if (scaled.empty()) scaled = "0";
  if (rounding_digit >= '5') {
    int i = static_cast<int>(scaled.size()) - 1;
    while (i >= 0 && scaled[static_cast<size_t>(i)] == '9') scaled[static_cast<size_t>(i--)] = '0';
    // All digits were nines and are zeros now, so "99" becomes "100".
    if (i < 0) {
      scaled.insert(scaled.begin(), '1');
    } else {
      ++scaled[static_cast<size_t>(i)];
    }
  }
  while (scaled.size() > 1 && scaled[0] == '0') scaled.erase(0, 1);
  // Decided on the rounded digits, so -0.0004 with 3 decimals gets no sign. It must come before
  // the padding, after which a zero would read "0000".
  const bool nonzero = scaled != "0";
  if (scaled.size() < static_cast<size_t>(d + 1)) {
    // Guarantees one digit before the point: "63" with 3 decimals becomes "0063" and then "0.063".
    scaled.insert(0, static_cast<size_t>(d + 1) - scaled.size(), '0');
  }
  std::string text = scaled.substr(0, scaled.size() - static_cast<size_t>(d));
  if (d > 0) text += "." + scaled.substr(scaled.size() - static_cast<size_t>(d));
  if (value < 0 && nonzero) text = "-" + text;
  if (text.size() > static_cast<size_t>(width)) return std::string(static_cast<size_t>(width), '*');
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

// Draws test values from twelve equally likely kinds, many of them placed where rounding is
// hardest: at ties, at carries and at the ends of the double range. Decimals and widths can be
// drawn from the same generator through pick.
class ValueSource {
 public:
  explicit ValueSource(uint64_t seed) : rng_(seed) {}

  double next() {
    switch (pick(0, 11)) {
      case 0: return uniform(0, 1);                            // cosines
      case 1: return uniform(0, 5000);                         // chi-square values
      case 2: return uniform(-1000, 1000);
      case 3: return near_half();
      case 4: return near_half_text();
      case 5: return nudge(std::pow(10.0, pick(-12, 20)));     // powers of ten
      case 6: return nudge(carry());                           // 9.9995, 99.99995, ...
      case 7: return (pick(0, 1) ? -1 : 1) * std::pow(10.0, uniform(15, 300));
      case 8: return (pick(0, 1) ? -1 : 1) * std::pow(10.0, uniform(-320, -5));
      case 9: return random_bits();
      case 10: return static_cast<double>(pick(-100000, 100000)) / 8;  // exact halves
      default: return uniform(-1, 1) * std::pow(10.0, pick(-8, 14));
    }
  }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

  // A few units in the last place either side.
  double nudge(double x) {
    // Walks up to three neighbouring doubles up or down, with the count moving towards 0 from
    // either side.
    for (int steps = pick(-3, 3); steps != 0; steps += steps < 0 ? 1 : -1) {
      x = std::nextafter(x, steps < 0 ? -INFINITY : INFINITY);
    }
    return pick(0, 3) == 0 ? -x : x;
  }

  double near_half() {
    const int d = pick(0, 8);
    // n stays below 10^12, so n + 0.5 is exact and only the division rounds. With n = 899 and d =
    // 2 the result is 8.995 or a close neighbour.
    const double n = std::floor(uniform(0, std::pow(10.0, pick(0, 12))));
    return nudge((n + 0.5) / std::pow(10.0, d));
  }

  // The double nearest to a decimal text that ends in 5, like 8.995.
  double near_half_text() {
    char buf[64];
    // The second number is a minimum width, filled with zeros: 8, 2 and 99 give "8.995", while 8,
    // 3 and 7 give "8.0075".
    std::snprintf(buf, sizeof buf, "%d.%0*d5", pick(0, 99999), pick(0, 6), pick(0, 999999));
    return (pick(0, 1) ? -1 : 1) * std::strtod(buf, nullptr);
  }

  double carry() {
    const int nines = pick(1, 8);
    const int places = pick(0, 8);
    // With nines = 1 and places = 3 this is 9.9995, which becomes 10.000 at 3 decimals and so
    // needs one more character.
    return (std::pow(10.0, nines) - 0.5 * std::pow(10.0, -places));
  }

  // Any bit pattern is equally likely, so the magnitudes spread over the whole range of a double;
  // patterns of infinities and NaNs are drawn again.
  double random_bits() {
    for (;;) {
      const uint64_t bits = std::uniform_int_distribution<uint64_t>()(rng_);
      double x;
      std::memcpy(&x, &bits, sizeof x);
      if (std::isfinite(x)) return x;
    }
  }

  std::mt19937_64 rng_;
};

TEST(NumberTextRandom, FastExactAndReferenceAgree) {
  ValueSource source(20240611);
  constexpr int kValues = 400000;
  // The loop ends after 20 failures, so a broken rounding does not flood the output.
  int failures = 0;
  for (int i = 0; i < kValues && failures < 20; ++i) {
    const double value = source.next();
    // One draw in four allows up to 20 decimals, which goes past the 15 significant digits. The
    // width is drawn independently, so asterisks are a regular outcome.
    const int decimals = source.pick(0, 3) == 0 ? source.pick(0, 20) : source.pick(0, 8);
    const int width = source.pick(1, 30);
    // The question marks reveal any position that the formatting leaves unwritten.
    std::string fast(static_cast<size_t>(width), '?');
    std::string exact(static_cast<size_t>(width), '?');
    const bool fast_fits = format_decimal(value, width, decimals, fast.data());
    const bool exact_fits = format_decimal_exact(value, width, decimals, exact.data());
    const std::string expected = reference_text(value, width, decimals);
    // The returned flags must agree with each other and also with the text: false exactly when the
    // reference consists of asterisks.
    const bool ok = fast == expected && exact == expected && fast_fits == exact_fits &&
                    fast_fits == (expected.find('*') == std::string::npos);
    if (!ok) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << " (" << value
                    << ") width " << width << " decimals " << decimals << ": fast '" << fast
                    << "' exact '" << exact << "' reference '" << expected << "'";
    }
  }
}

// The widths and decimals of the tables the program writes, where the fast way matters.
TEST(NumberTextRandom, FieldWidthsAgreeWithReference) {
  ValueSource source(7);
  const int fields[][2] = {{12, 6}, {11, 3}, {10, 6}, {13, 3}, {8, 0}, {6, 0}, {17, 6}};
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 20; ++i) {
    const double value = source.next();
    for (const auto& f : fields) {
      std::string fast(static_cast<size_t>(f[0]), '?');
      format_decimal(value, f[0], f[1], fast.data());
      const std::string expected = reference_text(value, f[0], f[1]);
      if (fast != expected) {
        ++failures;
        ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << " N(" << f[0] << ","
                      << f[1] << "): '" << fast << "' reference '" << expected << "'";
      }
    }
  }
}

// The stored value that the formatting gives is the one its text reads as, to the bit.
TEST(NumberTextRandom, StoredValueIsTheTextReadBack) {
  ValueSource source(99);
  const int fields[][2] = {{12, 6}, {11, 3}, {10, 6}, {8, 0}, {7, 0}, {20, 15}, {5, 2}};
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 20; ++i) {
    const double value = source.next();
    for (const auto& f : fields) {
      std::string text(static_cast<size_t>(f[0]), '?');
      // A start value of -1 shows up if the call leaves the result unset.
      double stored = -1;
      const bool fits = format_decimal_stored(value, f[0], f[1], text.data(), stored);
      std::string plain(static_cast<size_t>(f[0]), '?');
      const bool plain_fits = format_decimal(value, f[0], f[1], plain.data());
      const double read = parse_number(text, f[0], f[1]).as_double();
      // Comparing the bytes also tells -0 from 0, which == would treat as equal.
      if (text != plain || fits != plain_fits || std::memcmp(&stored, &read, sizeof read) != 0) {
        ++failures;
        ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << " N(" << f[0] << ","
                      << f[1] << "): '" << text << "' stored " << stored << " read " << read;
      }
    }
  }
}

}  // namespace
}  // namespace hl
