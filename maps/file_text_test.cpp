#include "maps/file_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace hl {
namespace {

TEST(FileText, WordsBecomeValidUtf8) {
  const struct {
    std::string bytes, want;
  } cases[] = {
      {"R&D NETWORK", "R&D NETWORK"},
      {"CAF\xC3\x89", "CAF\xC3\x89"},                   // UTF-8 stays as it is
      {"\xC3\x9C" "ber", "\xC3\x9C" "ber"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},         // four-byte UTF-8
      {"CAF\x90", "CAF\xC3\x89"},                       // code page 437 É
      {"\x82T\xE1", "\xC3\xA9T\xC3\x9F"},               // é, ß
      {"\x81" "ber", "\xC3\xBC" "ber"},                 // ü
      {"\xFF", "\xC2\xA0"},
      {"\xC3\x89\x90", "\xE2\x94\x9C\xC3\xAB\xC3\x89"}, // one invalid byte: all as 437
      {"\xC3", "\xE2\x94\x9C"},                         // a cut sequence
      {"\xC0\x80", "\xE2\x94\x94\xC3\x87"},             // an overlong form is not UTF-8
      {"\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},
      {"\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},     // nor a surrogate
      // Control characters become U+FFFD one by one, the rest of the word kept.
      {"A\x01" "B", "A\xEF\xBF\xBD" "B"},
      {"\xC3\x89\x01", "\xC3\x89\xEF\xBF\xBD"},
      {"a\tb\nc\rd\x7F", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xEF\xBF\xBD"},
      {"\x90\x09", "\xC3\x89\xEF\xBF\xBD"},
      {"x\xEF\xBF\xBE", "x\xEF\xBF\xBD"},               // U+FFFE: not an XML character
  };
  for (const auto& c : cases) EXPECT_EQ(word_as_utf8(c.bytes), c.want) << c.bytes;
  EXPECT_EQ(character_count("\xC3\x9C" "ber"), 4u);
  EXPECT_EQ(character_count("\xF0\x9F\x98\x80!"), 2u);
}

TEST(FileText, EscapesXmlAndCsv) {
  const struct {
    std::string bytes, xml;
  } words[] = {
      {"network", "network"},
      {"R&D <x> \"q\" 'a'", "R&amp;D &lt;x&gt; &quot;q&quot; &#39;a&#39;"},
      {"\x81" "ber & co", "\xC3\xBC" "ber &amp; co"},
  };
  for (const auto& c : words) {
    std::string out;
    append_word(out, c.bytes);
    EXPECT_EQ(out, c.xml) << c.bytes;
  }
  const struct {
    std::string text, want;
  } cases[] = {{"Network", "Network"}, {"", ""}, {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""}};
  for (const auto& c : cases) {
    std::string csv;
    append_csv_field(csv, c.text);
    EXPECT_EQ(csv, c.want);
  }
}

TEST(FileText, WritesNumbersFixedShortAndShortest) {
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
TEST(FileText, FixedTextIsTheCorrectlyRoundedText) {
  uint64_t state = 88172645463325252u;
  const auto next = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  for (int n = 0; n < 200000; ++n) {
    const int decimals = int(next() % 10);
    const double magnitude = std::pow(10.0, double(next() % 14) - 6);
    double value = double(next() >> 11) / double(uint64_t{1} << 53) * magnitude;
    if (n % 3 == 0) value = double(int64_t(next() % 2000001) - 1000000) / std::pow(10.0, decimals);
    if (n % 2) value = -value;
    char buffer[64];
    const double reference_value = std::fabs(value) < 0.5 * std::pow(10.0, -decimals) ? 0 : value;
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, reference_value,
                                 std::chars_format::fixed, decimals);
    std::string fixed;
    append_fixed(fixed, value, decimals);
    ASSERT_EQ(fixed, std::string(buffer, r.ptr)) << value << " with " << decimals;
  }
}

}  // namespace
}  // namespace hl
