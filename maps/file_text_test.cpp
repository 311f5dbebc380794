#include "maps/file_text.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(Utf8Text, KeepsUtf8AndReadsEverythingElseAsCodePage437) {
  const struct {
    std::string bytes, want;
  } cases[] = {
      {"R&D NETWORK", "R&D NETWORK"},
      {"CAF\xC3\x89", "CAF\xC3\x89"},                       // UTF-8 É kept
      {"CAF\x90", "CAF\xC3\x89"},                           // code page 437 É
      {"\x82T\xE1", "\xC3\xA9T\xC3\x9F"},                   // é, ß
      {"\xC3\x89\x90", "\xE2\x94\x9C\xC3\xAB\xC3\x89"}, // one invalid byte: all as 437
      {"\xC0\x80", "\xE2\x94\x94\xC3\x87"},                 // an overlong form is not UTF-8
      {"\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},         // nor a surrogate
      {"A\x01" "B", "A\xEF\xBF\xBD" "B"},                   // a control character
      {"\xFF", "\xC2\xA0"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_text(c.bytes), c.want) << c.bytes;
}

TEST(FileText, EscapesXmlAndCsv) {
  std::string xml;
  append_xml_escaped(xml, "R&D <\"x\"> 'y'");
  EXPECT_EQ(xml, "R&amp;D &lt;&quot;x&quot;&gt; &apos;y&apos;");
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

TEST(FileText, WritesNumbersFixedAndShortest) {
  const struct {
    double value;
    int decimals;
    std::string want;
  } fixed[] = {{0.707107, 6, "0.707107"}, {1.334, 3, "1.334"}, {3, 0, "3"},
               {-0.0000004, 6, "0.000000"}, {-0.4, 0, "0"}, {-0.26, 1, "-0.3"},
               {123456, 0, "123456"}, {2.5e-7, 6, "0.000000"}};
  for (const auto& c : fixed) {
    std::string out;
    append_fixed(out, c.value, c.decimals);
    EXPECT_EQ(out, c.want) << c.value;
  }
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

}  // namespace
}  // namespace hl
