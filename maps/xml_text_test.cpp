#include "maps/xml_text.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(XmlText, WordsBecomeValidEscapedUtf8) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"network", "network"},
      {"R&D <x> \"q\" 'a'", "R&amp;D &lt;x&gt; &quot;q&quot; &#39;a&#39;"},
      {"\xC3\x9C" "ber", "\xC3\x9C" "ber"},            // UTF-8 stays as it is
      {"\x81" "ber", "\xC3\xBC" "ber"},                // code page 437: u with diaeresis
      {"\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},            // overlong form: not UTF-8, so 437
      {"\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},    // a surrogate: not UTF-8, so 437
      {"\xC3", "\xE2\x94\x9C"},                        // a cut sequence
      {"a\x01" "b", "a\xEF\xBF\xBD" "b"},              // XML forbids the control byte
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},        // four-byte UTF-8
  };
  for (const auto& c : cases) {
    std::string out;
    append_word(out, c.bytes);
    EXPECT_EQ(out, c.text) << c.bytes;
  }
  EXPECT_EQ(character_count("\xC3\x9C" "ber"), 4u);
}

TEST(XmlText, NumbersAreShortAndPlain) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{12.5, 1, "12.5"}, {3.0, 2, "3"}, {-0.04, 1, "0"}, {1e6, 1, "1000000"},
               {0.12345, 3, "0.123"}, {-7.25, 2, "-7.25"}, {1.0 / 0.0, 1, "0"}};
  for (const auto& c : cases) {
    std::string out;
    append_number(out, c.value, c.decimals);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

}  // namespace
}  // namespace hl
