#include "prep/cleaning.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/testing/test_text.h"

namespace hl {
namespace {

using testing::padded;
struct WordCase {
  std::string line;
  std::optional<std::string> word;  // trailing spaces left out; nullopt: deleted
};

TEST(CleanWord, WorkedExamples) {
  const WordCase cases[] = {
      {"networks", "NETWORK"},
      {"CLASS", "CLA"},
      {"Glasses", "GLASSE"},
      {"Social networks", "SOCIAL NETWORK"},
      {"news analysis", "NEW"},
      {"Garden", "GARD"},
      {"garden city", "GARD"},
      {"Women", "WOM"},
      {"citizens", "CITIZ"},
      {"lens", std::nullopt},
      {"en", std::nullopt},
      {"EN ROUTE", "EN ROUTE"},
      {"EN ROUTE EN GARDEN", "EN ROUTE EN GARDEN"},
      {"ASEN", "AS"},
      {"x-ray", "XRAY"},
      {"co-word analysis", "COWORD ANALYSI"},
      {"AT&T", "AT&T"},
      {"caf\xc3\xa9", "CAF"},
      {"caf\x82", "CAF"},
      {"Is", std::nullopt},
      // Spaces that the filter leaves at either end are trimmed.
      {"  a", std::nullopt},
      {" networks", "NETWORK"},
      {"- analysis", "ANALYSI"},
      {"networks -", "NETWORK"},
      {"  social  networks ", "SOCIAL  NETWORK"},
      {"---", std::nullopt},
      {"", std::nullopt},
      {"      ", std::nullopt},
      {"ab", "AB"},
      {"#1 @home", "#1 @HOME"},
      {"SS", std::nullopt},
      {"Englishmen", "ENGLISHM"},
      {std::string("a\0b", 3), "AB"},
      {"\t\r\x1a", std::nullopt},
  };
  for (const WordCase& c : cases) {
    std::optional<std::string> got = clean_word(c.line);
    if (!c.word) {
      EXPECT_FALSE(got.has_value()) << "line '" << c.line << "' gave '" << got.value_or("") << "'";
    } else {
      ASSERT_TRUE(got.has_value()) << "line '" << c.line << "' was deleted";
      EXPECT_EQ(*got, padded(*c.word, 40)) << "line '" << c.line << "'";
    }
  }
}

TEST(CleanWord, FortyCharacterEntryKeepsItsFinalSAndEn) {
  const std::string s40 = std::string(39, 'A') + "S";
  const std::string en40 = std::string(38, 'A') + "EN";
  EXPECT_EQ(clean_word(s40), s40);
  EXPECT_EQ(clean_word(en40), en40);
  // 39 characters leave room for the space behind the ending, so it is cut.
  EXPECT_EQ(clean_word(s40.substr(1)), padded(std::string(38, 'A'), 40));
  EXPECT_EQ(clean_word(en40.substr(1)), padded(std::string(37, 'A'), 40));
  // 40 characters of which the filter removes one byte: the space fits again.
  const std::string filtered = "-" + std::string(38, 'A') + "S";
  EXPECT_EQ(clean_word(filtered), padded(std::string(38, 'A'), 40));
}

TEST(CleanWord, OnlyTheFirstFortyCharactersCount) {
  // The import keeps characters 1 to 40 in WORD; a line longer than that is cut there.
  const std::string line = std::string(38, 'B') + "XY" + "S trailing";
  EXPECT_EQ(clean_word(line), std::string(38, 'B') + "XY");
}

struct TitleCase {
  std::string line;
  std::string title;
};

TEST(NormaliseTitle, WorkedExamples) {
  const TitleCase cases[] = {
      {"Networks of scientists, and their co-authors.", "NETWORK OF SCIENTIST AND THEIR COAUTHOR "},
      {"Women in open science", "WOM IN OP SCIENCE "},
      {"En route: gardens", "EN ROUTE GARDEN "},
      {"Glass class", "GLA CLA "},
      {"X-ray analyses of classes", "XRAY ANALYSE OF CLASSE "},
      {"Vitamin S and the lens", "VITAMIN  AND THE L "},
      {"Teen en route", "TE  ROUTE "},
      {"ASEN", "AS "},
      {"Caf\xc3\xa9 society", "CAF SOCIETY "},
      {"A\tB test", "A B TEST "},
      {"networks", "NETWORK "},
      {"news analysis", "NEW ANALYSI "},
      {"En route for Englishmen", "EN ROUTE FOR ENGLISHMEN "},
      {"  leading spaces  kept", "  LEADING SPACE  KEPT "},
      {"ENEN garden", "EN GARDEN "},
      {"The garden of Eden", "THE GARD OF ED "},
      {"S", " "},
      {"", " "},
      {"   ", " "},
      {"Open ends.", "OP END "},
  };
  for (const TitleCase& c : cases) {
    EXPECT_EQ(normalise_title(c.line), c.title) << "title '" << c.line << "'";
  }
}

TEST(NormaliseTitle, MatchesRemovalRepeatedOnFirstOccurrence) {
  // The removals as stated, one first occurrence at a time, on texts rich in S and EN.
  auto slow = [](std::string t) {
    for (std::size_t p; (p = t.find("S ")) != std::string::npos;) t.erase(p, 1);
    for (std::size_t p; (p = t.find("EN ")) != std::string::npos && p >= 1;) t.erase(p, 2);
    return t;
  };
  const std::string alphabet = "SEN A";
  for (int n = 1; n <= 6; ++n) {
    int combinations = 1;
    for (int i = 0; i < n; ++i) combinations *= static_cast<int>(alphabet.size());
    for (int k = 0; k < combinations; ++k) {
      std::string text;
      for (int i = 0, v = k; i < n; ++i, v /= static_cast<int>(alphabet.size())) {
        text += alphabet[static_cast<std::size_t>(v) % alphabet.size()];
      }
      std::string base = text;
      while (!base.empty() && base.back() == ' ') base.pop_back();
      EXPECT_EQ(normalise_title(text), slow(base + " ")) << "title '" << text << "'";
    }
  }
}

TEST(NormaliseTitle, NineHundredNinetyNineCharacters) {
  // Kept whole and without endings: only the added final space is lost.
  const std::string whole(999, 'A');
  EXPECT_EQ(normalise_title(whole), whole);
  // A final S is removed first, so the space stays.
  const std::string with_s = std::string(998, 'A') + "S";
  EXPECT_EQ(normalise_title(with_s), std::string(998, 'A') + " ");
  // Characters beyond the field width were never imported.
  EXPECT_EQ(normalise_title(whole + "S tail"), whole);
}

}  // namespace
}  // namespace hl
