#include "maps/bursts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

// What a year in state 1 saves against state 0: the binomial coefficients cancel.
double saved(int64_t n, int64_t k, double p0, double p1) {
  return static_cast<double>(k) * std::log(p1 / p0) +
         static_cast<double>(n - k) * std::log((1 - p1) / (1 - p0));
}

YearlyCounts counts_of(int first, std::vector<int64_t> titles, std::vector<int64_t> holding) {
  return {first, std::move(titles), std::move(holding)};
}

TEST(BurstStateCost, NegativeLogOfTheBinomialProbability) {
  struct Case {
    int64_t n, k;
    double p, cost;
  };
  const Case cases[] = {
      {0, 0, 0.3, 0},                           // a year without titles costs nothing
      {1, 0, 0.5, std::log(2.0)},               // 1/2
      {2, 1, 0.5, std::log(2.0)},               // 2 · 1/4
      {4, 2, 0.1, -std::log(6 * 0.01 * 0.81)},  // C(4,2) 0.1² 0.9²
      {3, 3, 0.2, -3 * std::log(0.2)},          // 0.2³
      {5, 0, 0.2, -5 * std::log(0.8)},          // 0.8⁵
      {10, 3, 0.25, -std::log(120 * std::pow(0.25, 3) * std::pow(0.75, 7))},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(burst_state_cost(c.n, c.k, c.p), c.cost, 1e-12) << c.n << " " << c.k << " " << c.p;
  // Far beyond what a product of doubles holds: C(n, n/2) 2^-n is about sqrt(2 / (π n)),
  // so for n = 10^6 the cost is 0.5 ln(π n / 2).
  EXPECT_NEAR(burst_state_cost(1000000, 500000, 0.5), 0.5 * std::log(std::numbers::pi * 1e6 / 2), 1e-5);
}

TEST(FindBursts, SmallCasesAgainstTheirCosts) {
  // Ten titles a year over five years, so moving up costs ln 5.
  struct Case {
    const char* what;
    std::vector<int64_t> holding;
    std::vector<Burst> bursts;  // strengths from saved() with the case's p0 and 2·p0
  };
  const auto p0 = [](const std::vector<int64_t>& k) {
    int64_t sum = 0;
    for (int64_t v : k) sum += v;
    return static_cast<double>(sum) / 50;
  };
  const std::vector<int64_t> middle = {1, 1, 5, 1, 1}, first = {5, 1, 1, 1, 1},
                             last = {1, 1, 1, 1, 6}, two = {6, 0, 1, 0, 6}, pair = {1, 5, 5, 1, 1};
  const Case cases[] = {
      // p0 0.18: the middle year saves 5 ln 2 + 5 ln(0.64/0.82) = 2.23 > ln 5 = 1.61.
      {"one middle year", middle, {{2002, 2002, saved(10, 5, p0(middle), 2 * p0(middle))}}},
      // p0 0.14: the middle year saves 3 ln 2 + 7 ln(0.72/0.86) = 0.83 < ln 5.
      {"too weak to pay for moving up", {1, 1, 3, 1, 1}, {}},
      {"at the start", first, {{2000, 2000, saved(10, 5, p0(first), 2 * p0(first))}}},
      {"at the end", last, {{2004, 2004, saved(10, 6, p0(last), 2 * p0(last))}}},
      // p0 0.26: staying up through the three years between loses 4.33 + 3.20 + 4.33,
      // more than moving up again (ln 5), so two bursts; each end year saves 2.43.
      {"two bursts apart", two,
       {{2000, 2000, saved(10, 6, p0(two), 2 * p0(two))}, {2004, 2004, saved(10, 6, p0(two), 2 * p0(two))}}},
      // p0 0.26: a year of 5 saves 1.30, less than ln 5; two together save 2.60.
      {"two years together", pair,
       {{2001, 2002, 2 * saved(10, 5, p0(pair), 2 * p0(pair))}}},
      {"in every title", {10, 10, 10, 10, 10}, {}},
      {"in no title", {0, 0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<Burst> found = find_bursts(counts_of(2000, std::vector<int64_t>(5, 10), c.holding));
    ASSERT_EQ(found.size(), c.bursts.size()) << c.what;
    for (size_t b = 0; b < found.size(); ++b) {
      EXPECT_EQ(found[b].start_year, c.bursts[b].start_year) << c.what;
      EXPECT_EQ(found[b].end_year, c.bursts[b].end_year) << c.what;
      EXPECT_NEAR(found[b].strength, c.bursts[b].strength, 1e-9) << c.what;
    }
  }
}

TEST(FindBursts, APlantedBurstInExactlyItsYears) {
  // 100 titles a year, 2000-2009; the word in 40 % of them in 2004-2006, 5 % elsewhere.
  std::vector<int64_t> titles(10, 100), holding(10, 5);
  for (size_t y = 4; y <= 6; ++y) holding[y] = 40;
  const std::vector<Burst> found = find_bursts(counts_of(2000, titles, holding));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].start_year, 2004);
  EXPECT_EQ(found[0].end_year, 2006);
  const double p0 = 155.0 / 1000;
  EXPECT_NEAR(found[0].strength, 3 * saved(100, 40, p0, 2 * p0), 1e-9);
}

TEST(FindBursts, AnEvenWordHasNone) {
  // 10 % of the titles in every year, however many titles the year has; and a word at
  // 5 % in 9 of 10 years, 10 % in one, too little to move up for.
  const std::vector<int64_t> titles = {50, 120, 80, 200, 30, 10, 90, 60, 150, 40};
  std::vector<int64_t> even;
  for (int64_t n : titles) even.push_back(n / 10);
  EXPECT_TRUE(find_bursts(counts_of(1990, titles, even)).empty());
  std::vector<int64_t> ten(10, 100), mild(10, 5);
  mild[3] = 10;
  EXPECT_TRUE(find_bursts(counts_of(1990, ten, mild)).empty());
}

// The path of the bursts found costs no more than the cheapest of all paths through the
// years, found by trying every one.
TEST(FindBursts, NoPathIsCheaper) {
  const std::vector<std::vector<int64_t>> titles = {
      {10, 10, 10, 10, 10, 10, 10}, {3, 0, 8, 12, 5, 9, 4}, {20, 20, 20, 20, 20, 20, 20},
      {30, 30, 30, 30, 30, 30, 30, 30}};
  const std::vector<std::vector<int64_t>> holdings = {
      {0, 4, 1, 5, 0, 6, 2}, {1, 0, 6, 2, 3, 7, 0}, {2, 9, 9, 1, 3, 12, 8},
      // staying up through a weak year is cheaper than moving up again
      {2, 2, 14, 8, 14, 2, 2, 2}};
  for (size_t c = 0; c < titles.size(); ++c) {
    const YearlyCounts counts = counts_of(0, titles[c], holdings[c]);
    const size_t years = titles[c].size();
    int64_t n = 0, k = 0;
    for (size_t y = 0; y < years; ++y) n += titles[c][y], k += holdings[c][y];
    const double p0 = static_cast<double>(k) / static_cast<double>(n), p1 = 2 * p0;
    const double entry = std::log(static_cast<double>(years));
    const auto cost = [&](unsigned path) {
      double total = 0;
      for (size_t y = 0; y < years; ++y) {
        const bool up = (path >> y) & 1u, before = y > 0 && ((path >> (y - 1)) & 1u);
        total += burst_state_cost(titles[c][y], holdings[c][y], up ? p1 : p0);
        if (up && !before) total += entry;
      }
      return total;
    };
    double cheapest = INFINITY;
    for (unsigned path = 0; path < (1u << years); ++path) cheapest = std::min(cheapest, cost(path));
    unsigned found = 0;
    for (const Burst& b : find_bursts(counts))
      for (int y = b.start_year; y <= b.end_year; ++y) found |= 1u << y;
    EXPECT_NEAR(cost(found), cheapest, 1e-9) << "case " << c;
  }
}

TEST(FindWordBursts, CountsTheTitlesOfEachYearFromTheLines) {
  testing::TestDir dir;
  TestHost host;
  Store store(dir.path(), host);
  // 2000-2009, 20 lines a year. Word 0 in 8 lines of 2004-2006 and 1 line of the other
  // years; word 1 in 2 lines of every year; a line without a year holds both.
  OccurrenceList counts(store, 2);
  std::vector<int> years;
  for (int year = 2000; year <= 2009; ++year)
    for (int i = 0; i < 20; ++i) {
      years.push_back(year);
      std::vector<Occurrence> words;
      if (i < (year >= 2004 && year <= 2006 ? 8 : 1)) words.push_back({0, 1});
      if (i >= 18) words.push_back({1, 2});
      if (!words.empty()) counts.add(static_cast<int64_t>(years.size()), words);
    }
  years.push_back(0);
  const std::vector<Occurrence> both = {{0, 1}, {1, 1}};
  counts.add(static_cast<int64_t>(years.size()), both);
  counts.set_lines(static_cast<int64_t>(years.size()));
  const WordBursts bursts = find_word_bursts(counts, years, 2);
  EXPECT_EQ(bursts.first_year, 2000);
  EXPECT_EQ(bursts.last_year, 2009);
  ASSERT_EQ(bursts.of_word.size(), 2u);
  ASSERT_EQ(bursts.of_word[0].size(), 1u);
  EXPECT_EQ(bursts.of_word[0][0].start_year, 2004);
  EXPECT_EQ(bursts.of_word[0][0].end_year, 2006);
  const double p0 = 31.0 / 200;
  EXPECT_NEAR(bursts.of_word[0][0].strength, 3 * saved(20, 8, p0, 2 * p0), 1e-9);
  EXPECT_TRUE(bursts.of_word[1].empty());
  EXPECT_TRUE(find_word_bursts(counts, std::vector<int>(years.size(), 0), 2).of_word.empty());
}

}  // namespace
}  // namespace hl
