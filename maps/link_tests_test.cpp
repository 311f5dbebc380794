#include "maps/link_tests.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hl {
namespace {

// ln P(K >= k) against scipy.stats.hypergeom.logsf(k - 1, T, marked, drawn): small tables,
// both sides of the mode, and tails far below the smallest double.
TEST(LogUpperTail, AgreesWithScipy) {
  const struct {
    int64_t k, marked, drawn, total;
    double want;
  } cases[] = {
      {3, 5, 4, 20, -3.44227740740562},        {1, 5, 4, 20, -0.3309149515563463},
      {0, 5, 4, 20, 0.0},                      {4, 5, 4, 20, -6.876264611890766},
      {2, 10, 10, 100, -1.3412121425720787},   {40, 200, 300, 800000, -220.88893491633817},
      {300, 5000, 6000, 800000, -377.9047019896824}, {1200, 20000, 30000, 800000, -126.41824753755553},
      {30, 50000, 60000, 800000, -0.0},
  };
  for (const auto& c : cases) {
    const double got = log_upper_tail(c.k, c.marked, c.drawn, c.total);
    // 1e-6 relative in p is 1e-6 in ln p.
    EXPECT_NEAR(got, c.want, 1e-6) << c.k << " " << c.marked << " " << c.drawn << " " << c.total;
  }
  EXPECT_EQ(log_upper_tail(5, 5, 4, 20), -INFINITY);  // more than either word's titles
}

TEST(AppendPValue, SevenDigitsAtAnyExponent) {
  const struct {
    double log_p;
    const char* want;
  } cases[] = {
      {0.0, "1"},
      {std::log(0.5), "5.000000e-01"},
      {std::log(0.0123456789), "1.234568e-02"},
      {-300 * std::log(10.0) + std::log(3.25), "3.250000e-300"},
      {-1000 * std::log(10.0) + std::log(3.25), "0"},  // below the doubles; its log tells
      {std::log(9.9999999e-5), "1.000000e-04"},  // rounds up into the next power
      {-INFINITY, "0"},
  };
  for (const auto& c : cases) {
    std::string text;
    append_p_value(text, c.log_p);
    EXPECT_EQ(text, c.want);
  }
  std::string text;
  append_log10_p_value(text, -1000 * std::log(10.0) + std::log(3.25));
  EXPECT_EQ(text, "-999.488116639");
}

// Three words in 100 titles: 0 and 1 always together (20 titles), 2 beside each now and
// then. Only the link 0-1 is far beyond chance; at rate 0.01 it alone passes.
TEST(TestLinks, BenjaminiHochbergKeepsTheLinksBeyondChance) {
  TitleCounts titles;
  titles.words = 3;
  titles.titles = 100;
  const auto add = [&](std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) titles.occurrences.push_back(Occurrence{w, 1});
    titles.start.push_back(static_cast<uint32_t>(titles.occurrences.size()));
  };
  for (int t = 0; t < 20; ++t) add({0, 1});
  add({0, 2});
  add({1, 2});
  for (int t = 0; t < 30; ++t) add({2});
  const WordNetwork network = network_of_titles(titles, {}, Normalization::kCosine);
  const LinkTests tests = test_links(titles, network, 0.01);
  EXPECT_EQ(tests.tested, 3u);
  EXPECT_EQ(tests.passed, 1u);
  EXPECT_TRUE(tests.significant[0 * 3 + 1] && tests.significant[1 * 3 + 0]);
  EXPECT_FALSE(tests.significant[0 * 3 + 2] || tests.significant[1 * 3 + 2]);
  // 21 titles hold 0, 21 hold 1, 20 hold both: ln P against its closed form.
  EXPECT_NEAR(tests.log_p[1], log_upper_tail(20, 21, 21, 100), 0);
  EXPECT_LT(tests.log_p[1], std::log(1e-15));
}

}  // namespace
}  // namespace hl
