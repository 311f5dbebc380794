/*
 * Checks the plural rules on single words, then that labels of one or two words share a VariantKey
 * exactly when they should.
 */
#include "terms/thesaurus.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(Thesaurus, SingularRules) {
  const struct {
    const char* plural;
    const char* singular;
  } cases[] = {
      {"studies", "study"}, {"analyses", "analysis"}, {"matches", "match"}, {"boxes", "box"},
      {"networks", "network"}, {"classes", "class"}, {"analysis", "analysis"}, {"corpus", "corpus"},
      {"gas", "gas"},
  };
  for (const auto& c : cases) EXPECT_EQ(singular(c.plural), c.singular) << c.plural;
}

TEST(Thesaurus, VariantsShareTheirKey) {
  VariantKey key;
  EXPECT_EQ(key("parsing"), key("parse"));
  EXPECT_EQ(key("parsing"), key("Parses"));
  EXPECT_EQ(key("dependency parsing"), key("dependency parse"));
  EXPECT_EQ(key("case studies"), key("case study"));
  EXPECT_EQ(key("syntactic analyses"), key("syntactic analysis"));
  EXPECT_EQ(key("word embedding"), key("word embeddings"));
  // The stemmer shortens "parsing" to "pars" but leaves "parser" whole.
  EXPECT_NE(key("parsing"), key("parser"));
  // The key keeps the order of the words, so swapped words are another term.
  EXPECT_NE(key("machine translation"), key("translation machine"));
}

}  // namespace
}  // namespace hl
