#include "similarity/ratio_tracking.h"

#include <gtest/gtest.h>

#include <vector>

namespace hl {
namespace {

TEST(RatioTracking, KeepsTheTwoLargestAndTheTwoSmallestWithTiesAsStated) {
  struct Case {
    const char* name;
    std::vector<double> ratios;
    double h1, h2, h4, h5;
  };
  const Case cases[] = {
      {"worked example", {1.414214, 1.0, 1.341641}, 1.414214, 1.341641, 1.341641, 1.0},
      {"one column", {2.0}, 2.0, 0, 2.0, 0},
      // Equal high1 and high2: a larger ratio replaces high1; equal low1 and low2: a smaller
      // one low2.
      {"equal pair", {1.0, 1.0, 3.0, 0.5}, 3.0, 1.0, 1.0, 0.5},
      // A ratio equal to the smaller of the two largest does not replace it, nor one equal
      // to the larger of the two smallest.
      {"equal to the bound", {2.0, 1.0, 1.0, 2.0}, 2.0, 2.0, 1.0, 1.0},
      {"all equal", {1.5, 1.5, 1.5, 1.5}, 1.5, 1.5, 1.5, 1.5},
      {"high1 the smaller", {1.0, 2.0, 3.0}, 3.0, 2.0, 1.0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RatioTracking t;
    for (size_t j = 0; j < c.ratios.size(); ++j)
      t.add(static_cast<int>(j) + 1, Number::of_decimal(c.ratios[j], 6));
    EXPECT_EQ(t.high1.as_double(), c.h1);
    EXPECT_EQ(t.high2.as_double(), c.h2);
    EXPECT_EQ(t.low1.as_double(), c.h4);
    EXPECT_EQ(t.low2.as_double(), c.h5);
  }
}

}  // namespace
}  // namespace hl
