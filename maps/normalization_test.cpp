/*
 * Checks the strengths against values worked out by hand on a network of three words, and the
 * names in both directions. Two pairs of the fixture are linked and one is not, so both formulas
 * and empty cells are covered.
 */
#include "maps/normalization.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hl {
namespace {

// Three words: frequencies 4, 2, 1; co-occurrences c01 = 2, c02 = 1, c12 = 0.
WordNetwork three_words() {
  WordNetwork n;
  n.words = {"A", "B", "C"};
  n.frequency = {4, 2, 1};
  n.coocc = {0, 2, 1, 2, 0, 0, 1, 0, 0};
  n.cosine = {0, 0.7, 0.5, 0.7, 0, 0, 0.5, 0, 0};
  return n;
}

TEST(Normalization, EachMeasureFollowsItsFormula) {
  const WordNetwork n = three_words();
  const struct {
    Normalization kind;
    double s01, s02;
  } cases[] = {
      {Normalization::kAssociation, 2.0 / 8 * 7, 1.0 / 4 * 7},
      {Normalization::kJaccard, 2.0 / 4, 1.0 / 4},
      {Normalization::kInclusion, 2.0 / 2, 1.0 / 1},
      {Normalization::kEquivalence, 4.0 / 8, 1.0 / 4},
      {Normalization::kCosine, 0.7, 0.5},
  };
  for (const auto& c : cases) {
    const std::vector<double> s = normalized_strengths(n, c.kind);
    ASSERT_EQ(s.size(), 9u);
    EXPECT_DOUBLE_EQ(s[1], c.s01) << normalization_name(c.kind);
    EXPECT_DOUBLE_EQ(s[3], c.s01) << "symmetric";
    EXPECT_DOUBLE_EQ(s[2], c.s02) << normalization_name(c.kind);
    EXPECT_EQ(s[5], 0.0) << "no co-occurrence, no link";
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(s[i * 3 + i], 0.0) << "diagonal";
  }
}

TEST(Normalization, NamesRoundTripAndUnknownNamesAreRefused) {
  for (const char* name : {"cosine", "association", "jaccard", "inclusion", "equivalence"}) {
    auto n = normalization_named(name);
    ASSERT_TRUE(n.has_value()) << name;
    EXPECT_EQ(normalization_name(*n), name);
  }
  // Names are matched with their case.
  EXPECT_FALSE(normalization_named("Cosine").has_value());
  EXPECT_FALSE(normalization_named("").has_value());
}

TEST(Normalization, AWordThatNeverOccursHasNoLinks) {
  WordNetwork n = three_words();
  // The co-occurrence of A and C stays 1, so only the frequency check can make their strength 0.
  // Without it three of the measures would divide by 0, and jaccard would give 1 / (4 + 0 - 1).
  n.frequency[2] = 0;
  for (Normalization kind : {Normalization::kAssociation, Normalization::kJaccard,
                             Normalization::kInclusion, Normalization::kEquivalence}) {
    const std::vector<double> s = normalized_strengths(n, kind);
    EXPECT_EQ(s[2], 0.0);
    EXPECT_EQ(s[6], 0.0);
    for (double v : s) EXPECT_TRUE(std::isfinite(v));
  }
}

}  // namespace
}  // namespace hl
