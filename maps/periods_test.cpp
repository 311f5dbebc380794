#include "maps/periods.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(ParsePeriods, AscendingYearsOnly) {
  std::vector<int> years;
  ASSERT_TRUE(parse_periods("2000,2005,2010", &years));
  EXPECT_EQ(years, (std::vector<int>{2000, 2005, 2010}));
  ASSERT_TRUE(parse_periods("1999", &years));
  EXPECT_EQ(years, (std::vector<int>{1999}));
  for (const char* bad : {"", ",", "2000,", "2005,2000", "2000,2000", "20x0", "2000 ,2005", "99"})
    EXPECT_FALSE(parse_periods(bad, &years)) << bad;
  std::string most = "2000";
  for (size_t n = 1; n < kMostPeriods; ++n) most += "," + std::to_string(2000 + n);
  EXPECT_TRUE(parse_periods(most, &years));
  EXPECT_FALSE(parse_periods(most + ",2999", &years)) << "one period past the bound";
}

// Two periods. The first has themes {0,1,2} and {3}; the second {0,1} and {2,3,4}.
TEST(LinkPeriods, InclusionWeightedInclusionAndStability) {
  std::vector<Period> periods(2);
  periods[0].members = {{0, 1, 2}, {3}};
  periods[0].network.frequency = {4, 2, 2, 5, 0};
  periods[1].members = {{0, 1}, {2, 3, 4}};
  periods[1].network.frequency = {1, 3, 6, 2, 2};
  const std::vector<ThemeLink> links = link_periods(periods);
  ASSERT_EQ(links.size(), 3u);
  // {0,1,2} -> {0,1}: shared 2, inclusion 2/2, weighted (min(4,1) + min(2,3)) / min(8, 4),
  // stability 2/3.
  EXPECT_EQ(links[0].from, 1);
  EXPECT_EQ(links[0].to, 1);
  EXPECT_EQ(links[0].shared, 2);
  EXPECT_DOUBLE_EQ(links[0].inclusion, 1.0);
  EXPECT_DOUBLE_EQ(links[0].weighted, 3.0 / 4);
  EXPECT_DOUBLE_EQ(links[0].stability, 2.0 / 3);
  // {0,1,2} -> {2,3,4}: shared {2}: 1/3, min(2,6) / min(8,10), 1/5.
  EXPECT_EQ(links[1].to, 2);
  EXPECT_DOUBLE_EQ(links[1].inclusion, 1.0 / 3);
  EXPECT_DOUBLE_EQ(links[1].weighted, 2.0 / 8);
  EXPECT_DOUBLE_EQ(links[1].stability, 1.0 / 5);
  // {3} -> {2,3,4}: 1/1, min(5,2) / min(5,10), 1/3.
  EXPECT_EQ(links[2].from, 2);
  EXPECT_DOUBLE_EQ(links[2].inclusion, 1.0);
  EXPECT_DOUBLE_EQ(links[2].weighted, 2.0 / 5);
  EXPECT_DOUBLE_EQ(links[2].stability, 1.0 / 3);
}

}  // namespace
}  // namespace hl
