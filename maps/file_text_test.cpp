#include "maps/file_text.h"

#include <gtest/gtest.h>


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

TEST(FileText, EscapesXml) {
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
}

}  // namespace
}  // namespace hl
