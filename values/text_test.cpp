#include "values/text.h"

#include <gtest/gtest.h>

#include <string>

namespace hl {
namespace {

struct PrefixCase {
  std::string left;
  std::string right;
  int expected;  // sign of the comparison
};

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

const std::string k40a(40, 'a');
const std::string k40b = std::string(39, 'a') + "b";

TEST(Text, PrefixRule) {
  const PrefixCase cases[] = {
      {"n", "n", 0},
      {"network", "n", 0},      // a text beginning with n equals "n"
      {"n", "network", -1},     // but not the other way round
      {"n", "N", 1},            // bytes, not letters
      {"", "n", -1},            // the empty text is less than every other text
      {"n", "", 0},             // and every text equals the empty text on its right
      {"", "", 0},
      {"", " ", -1},            // a trimmed blank text is less than " "
      {"A", " ", 1},            // a text beginning with A is not
      {"\tX", " ", -1},         // a text beginning with a tab is
      {" x", " ", 0},           // a space followed by more is not less
      {k40a, k40a, 0},
      {k40a, k40b, -1},
      {"\x82", "z", 1},         // bytes compare unsigned
      {"abc", "abd", -1},
      {"abd", "abc", 1},
  };
  for (const PrefixCase& c : cases) {
    EXPECT_EQ(sign(prefix_compare(c.left, c.right)), c.expected)
        << "'" << c.left << "' vs '" << c.right << "'";
    EXPECT_EQ(prefix_equal(c.left, c.right), c.expected == 0);
    EXPECT_EQ(prefix_less(c.left, c.right), c.expected < 0);
  }
}

TEST(Text, ExactEquality) {
  EXPECT_TRUE(exact_equal("EN", "EN"));
  EXPECT_FALSE(exact_equal("EN ", "EN"));
  EXPECT_FALSE(exact_equal("EN", "EN "));
  EXPECT_FALSE(exact_equal("E", "EN"));
  EXPECT_FALSE(exact_equal("EN", "E"));
  EXPECT_TRUE(exact_equal("", ""));
}

TEST(Text, CaseConversionChangesOnlyAsciiLetters) {
  const std::string mixed = "Abz-\x81\x9a{@[`";
  EXPECT_EQ(upper(mixed), "ABZ-\x81\x9a{@[`");
  EXPECT_EQ(lower(mixed), "abz-\x81\x9a{@[`");
}

TEST(Text, Trims) {
  EXPECT_EQ(left_trim(" \t\r\n x \t"), "x \t");
  EXPECT_EQ(left_trim("\v x"), "\v x");  // only the four blanks
  EXPECT_EQ(left_trim("   "), "");
  EXPECT_EQ(trim(" x \t  "), " x \t");  // trailing spaces only
  EXPECT_EQ(trim("x\n"), "x\n");
  EXPECT_EQ(trim("    "), "");
  EXPECT_EQ(trim(""), "");
}

// trim() takes eight spaces at a time from the end, then one at a time; trim_both() also
// takes leading spaces.
TEST(Text, TrimsTakeSpacesAcrossTheEightByteSteps) {
  const struct {
    std::string text, trailing_off, both_off;
  } cases[] = {
      {"x" + std::string(998, ' '), "x", "x"},         // a title in a field of 999
      {std::string(16, ' '), "", ""},                  // whole steps, nothing left
      {std::string(17, ' '), "", ""},
      {"abcdefg" + std::string(9, ' '), "abcdefg", "abcdefg"},
      {"a       b" + std::string(8, ' '), "a       b", "a       b"},  // 8 bytes with b in them
      {"  a b  ", "  a b", "a b"},
      {std::string(9, ' ') + "z", std::string(9, ' ') + "z", "z"},
      {"\tx\t ", "\tx\t", "\tx\t"},                    // spaces only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim(c.text), c.trailing_off) << "'" << c.text << "'";
    EXPECT_EQ(trim_both(c.text), c.both_off) << "'" << c.text << "'";
  }
}

TEST(Text, CharacterFilterKeepsLettersDigitsSpaceAndThreeSigns) {
  EXPECT_EQ(character_filter("AT&T, R&D: 100% @home #1!"), "AT&T R&D 100 @ #1");  // lower case goes too
  EXPECT_EQ(character_filter("lower\tTAB\x8e"), "TAB");
  EXPECT_EQ(character_filter("AZ09 #&@"), "AZ09 #&@");
}

}  // namespace
}  // namespace hl
