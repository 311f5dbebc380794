#include "matrix/pattern_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace hl {
namespace {

// The number of positions of `text` at which `pattern` begins.
uint32_t naive_count(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  uint32_t n = 0;
  for (size_t at = text.find(pattern); at != std::string_view::npos;
       at = text.find(pattern, at + 1)) {
    ++n;
  }
  return n;
}

void expect_counts_match_naive(const std::vector<std::string>& patterns,
                               const PatternCounter& counter, std::string_view text,
                               int lane = 0) {
  std::vector<int> expected_hits;
  for (size_t i = 0; i < patterns.size(); ++i) {
    const uint32_t want = naive_count(text, patterns[i]);
    ASSERT_EQ(counter.counts(lane)[i], want)
        << "pattern '" << patterns[i] << "' in '" << text << "'";
    if (want != 0) expected_hits.push_back(static_cast<int>(i));
  }
  std::vector<int> hits = counter.hits(lane);
  std::sort(hits.begin(), hits.end());
  EXPECT_EQ(hits, expected_hits) << "in '" << text << "'";
}

TEST(PatternCounter, CountsEveryStartPositionIncludingOverlapsAndNestedPatterns) {
  struct Case {
    std::string text;
    std::vector<std::string> patterns;
    std::vector<uint32_t> counts;
  };
  const std::vector<Case> cases = {
      {" SOCIAL NETWORK ANALYSI OF NETWORK  ", {" NETWORK "}, {2}},
      {" SOCIAL NETWORK AND SOCIAL NETWORK THEORY  ", {" SOCIAL NETWORK ", " NETWORK "}, {2, 2}},
      {" A A A  ", {" A "}, {3}},
      {" NEW NEW NEW  ", {" NEW NEW ", " NEW "}, {2, 3}},
      {" COWORD WORD  ", {" WORD ", "WORD"}, {1, 2}},
      {" VITAMIN  AND THE L  ", {" AND ", " VITAMIN AND "}, {1, 0}},
      // A pattern that is a suffix of another counts through the dictionary links.
      {"XABCD", {"ABCD", "BCD", "CD", "D", "Q"}, {1, 1, 1, 1, 0}},
      {"aaaa", {"a", "aa", "aaa", "aaaaa"}, {4, 3, 2, 0}},
      // Leading spaces of a word need as many spaces in the text.
      {" X   A  ", {"   A "}, {1}},
      {" X A  ", {"   A "}, {0}},
      // Patterns made of spaces meet the trailing run of a padded text.
      {" AB      ", {"  ", "   ", " "}, {5, 4, 7}},
      {"", {"A", " "}, {0, 0}},
      {"      ", {"   "}, {4}},
      // Equal patterns count alike; empty patterns never count.
      {"ABAB", {"AB", "AB", ""}, {2, 2, 0}},
      // Bytes that occur in no pattern (and bytes above 127) reset the match.
      {"A\xC3" "BAB", {"AB", "\xC3" "B"}, {1, 1}},
  };
  for (const Case& c : cases) {
    PatternCounter counter(c.patterns);
    counter.count(c.text);
    EXPECT_EQ(counter.counts(), c.counts) << "in '" << c.text << "'";
    expect_counts_match_naive(c.patterns, counter, c.text);
  }
}

TEST(PatternCounter, ClearsTheCountsOfThePreviousText) {
  PatternCounter counter({" A ", " B "});
  counter.count(" A A B ");
  EXPECT_EQ(counter.counts(), (std::vector<uint32_t>{2, 1}));
  counter.count(" B ");
  EXPECT_EQ(counter.counts(), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(counter.hits(), std::vector<int>{1});
  counter.count(" C ");
  EXPECT_EQ(counter.counts(), (std::vector<uint32_t>{0, 0}));
  EXPECT_TRUE(counter.hits().empty());
}

TEST(PatternCounter, WithoutPatternsCountsNothing) {
  PatternCounter counter({});
  counter.count(" ANY TEXT ");
  EXPECT_EQ(counter.pattern_count(), 0);
  EXPECT_TRUE(counter.counts().empty());
  EXPECT_TRUE(counter.hits().empty());
}

// Every byte value in turn, `length` bytes: 257 byte classes, one trie state per byte.
std::string all_bytes(size_t length) {
  std::string p(length, '\0');
  for (size_t i = 0; i < length; ++i) p[i] = static_cast<char>(i & 0xFF);
  return p;
}

// The transition table addresses its rows in 31 bits: more distinct prefixes are refused
// before anything is built, while prefixes that patterns share count once.
TEST(PatternCounter, RefusesMorePrefixesThanItsTableAddressesAndCountsSharedOnesOnce) {
  EXPECT_THROW(PatternCounter({all_bytes(8'400'000)}), std::length_error);
  EXPECT_THROW(PatternCounter({all_bytes(4'200'000), "x" + all_bytes(4'200'000)}),
               std::length_error);

  const std::vector<std::string> copies(1000, all_bytes(20'000));  // 20 million bytes
  PatternCounter counter(copies);
  counter.count(copies[0]);
  EXPECT_EQ(counter.hits().size(), copies.size());
  EXPECT_EQ(counter.counts()[999], 1u);
}

// Random texts over a small alphabet, padded with spaces as the title fields are, against
// random patterns that share prefixes and suffixes: every count equals the naive count.
TEST(PatternCounter, AgreesWithNaiveSearchOnRandomTexts) {
  std::mt19937 rng(20240611);
  const std::string alphabet = "AB ";
  auto random_text = [&](size_t max_len) {
    std::string s(std::uniform_int_distribution<size_t>(0, max_len)(rng), ' ');
    for (char& ch : s) ch = alphabet[std::uniform_int_distribution<size_t>(0, 2)(rng)];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> patterns;
    const int n = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int i = 0; i < n; ++i) patterns.push_back(random_text(6));
    PatternCounter counter(patterns);
    for (int t = 0; t < 10; ++t) {
      std::string text = random_text(40) + std::string(
          std::uniform_int_distribution<size_t>(0, 30)(rng), ' ');
      counter.count(text);
      expect_counts_match_naive(patterns, counter, text);
    }
    // Several texts of different lengths at once: each lane as if counted alone.
    for (int t = 0; t < 5; ++t) {
      const int n = std::uniform_int_distribution<int>(1, PatternCounter::kLanes)(rng);
      std::vector<std::string> texts;
      for (int l = 0; l < n; ++l) {
        texts.push_back(random_text(40) +
                        std::string(std::uniform_int_distribution<size_t>(0, 30)(rng), ' '));
      }
      std::vector<std::string_view> views(texts.begin(), texts.end());
      counter.count_each(views.data(), n);
      for (int l = 0; l < n; ++l) expect_counts_match_naive(patterns, counter, texts[l], l);
    }
  }
}

}  // namespace
}  // namespace hl
