/*
 * Checks singular() by itself, then Lemmas::key with the dictionaries of the machine and without
 * any. Labels count as variants when their keys are equal, so one table lists pairs that must meet
 * and another pairs that must stay apart.
 */
#include "terms/thesaurus.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

// The last cases must come back unchanged: "analysis" and "corpus" for their endings, "gas" for
// its length.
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

TEST(Thesaurus, OnlyMergesThatKeepTheMeaning) {
  Lemmas lemmas;
  // The regular plural rules alone cannot join "localisation" and "localization", so the test is
  // skipped where en_US is missing.
  if (!lemmas.has_dictionaries()) GTEST_SKIP() << "no hunspell-en-us in " << kDictionaryDir;
  const struct {
    const char* a;
    const char* b;
  } same[] = {
      {"cities", "city"}, {"case studies", "case study"}, {"syntactic analyses", "syntactic analysis"},
      {"word embeddings", "word embedding"}, {"localisation", "localization"}, {"colour", "color"},
      {"behaviours", "behavior"}, {"modelling", "modeling"}, {"bluetooth low-energy", "bluetooth low energy"},
      {"data set", "dataset"}, {"Low-Energy", "lowenergy"}, {"LSTMs", "lstm"},
  };
  for (const auto& c : same) EXPECT_EQ(lemmas.key(c.a), lemmas.key(c.b)) << c.a << " / " << c.b;
  // Derivations, which a stemmer merges.
  const struct {
    const char* a;
    const char* b;
  } apart[] = {
      {"modulation", "module"}, {"modulator", "module"}, {"active", "activity"}, {"highly", "high"},
      {"connected", "connection"}, {"experiments", "experience"}, {"local", "localization"},
      {"locality", "localization"}, {"parser", "parse"}, {"processing", "process"},
      {"knowledge-based", "knowledge base"}, {"machine translation", "translation machine"},
  };
  for (const auto& c : apart) EXPECT_NE(lemmas.key(c.a), lemmas.key(c.b)) << c.a << " / " << c.b;
}

TEST(Thesaurus, WithoutDictionariesOnlyRegularPlurals) {
  // A directory that does not exist gives the same result on a machine with dictionaries.
  Lemmas lemmas("/nonexistent");
  EXPECT_FALSE(lemmas.has_dictionaries());
  EXPECT_EQ(lemmas.key("case studies"), lemmas.key("case study"));
  // Neither word ends in -s, so both stay whole and their keys differ.
  EXPECT_NE(lemmas.key("connected"), lemmas.key("connection"));
}

}  // namespace
}  // namespace hl
