#include "terms/relevance.h"

#include <gtest/gtest.h>

#include <vector>

#include "terms/term_choice.h"

namespace hl {
namespace {

// Four subjects of ten titles each; a generic word stands in every title beside all of
// them, a topic word only beside one; both have as many titles.
TEST(Relevance, AWordBesideEverythingScoresBelowATopic) {
  // Contexts 0..3 are the subjects' words; rows: 0 generic, 1 topic.
  Relevance relevance(2, {10, 10, 10, 10});
  for (int subject = 0; subject < 4; ++subject) {
    for (int k = 0; k < 10; ++k) {
      std::vector<int> rows = {0};
      if (subject == 2 && k < 10) rows.push_back(1);
      relevance.add_title(rows, {subject});
    }
  }
  EXPECT_LT(relevance.score(0, {}), 0.05);
  EXPECT_GT(relevance.score(1, {}), 1.0);
  // The term's own words are left out of its distance.
  EXPECT_EQ(relevance.score(1, {2}), 0);
}

Term single(const char* form, uint32_t titles, double relevance) {
  Term t;
  t.words = 1;
  t.form = form;
  t.line = form;
  t.titles = titles;
  t.own_titles = titles;
  t.c_value = titles;
  t.relevance = relevance;
  t.relevance_known = true;
  return t;
}

TEST(TermChoice, RelevanceRelativeToFrequencyDropsOnlyTheOutlier) {
  // Relevance falls with frequency: the frequent topics score low, but on the line; only
  // the word far below the line of its frequency is generic.
  std::vector<Term> terms;
  const char* names[] = {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH", "II", "JJ"};
  for (int i = 0; i < 10; ++i) {
    const uint32_t titles = 10u << i;
    terms.push_back(single(names[i], titles, 3.0 - 0.4 * i + (i % 2 ? 0.05 : -0.05)));
  }
  terms.push_back(single("COMBINING", 200, 0.2));  // the line gives about 1.3 here
  Term pair = single("AA BB", 50, -5);             // many words: never generic
  pair.words = 2;
  terms.push_back(pair);
  choose_terms(terms, 1000, 10, 1024);
  for (const Term& t : terms) {
    EXPECT_EQ(t.reason, t.form == "COMBINING" ? "generic" : "") << t.form;
  }
  EXPECT_LT(terms[10].relevance, kGenericScore);
  EXPECT_GT(terms[9].relevance, kGenericScore);  // the most frequent, with the lowest score
}

TEST(TermChoice, ReasonsAndOrder) {
  std::vector<Term> terms = {
      single("TOPIC", 40, 0), single("RARE", 3, 0), single("NOLINE", 50, 0),
      single("PART", 30, 0),  single("STOP", 60, 0), single("SECOND", 20, 0),
      single("THIRD", 15, 0),
  };
  terms[2].line.clear();
  terms[3].own_titles = 4;  // stands mostly inside a longer term
  terms[4].reason = "stop word: STOP as in 'stops'";
  for (Term& t : terms) t.relevance_known = false;
  const std::vector<int> chosen = choose_terms(terms, 1000, 5, 2);
  EXPECT_EQ(chosen, (std::vector<int>{0, 5}));
  EXPECT_EQ(terms[1].reason, "under the minimum");
  EXPECT_EQ(terms[2].reason, "normalises like another term");
  EXPECT_EQ(terms[3].reason, "nested");
  EXPECT_EQ(terms[4].reason, "stop word: STOP as in 'stops'");
  EXPECT_EQ(terms[6].reason, "past the limit");
  EXPECT_TRUE(terms[0].chosen && terms[5].chosen && !terms[6].chosen);
}

TEST(TermChoice, GenericWordsOutTopicsOfFewTitlesKept) {
  // Ten words on the line; "system" is on the built-in list whatever its score; "combining"
  // and "dementia" both lie far below the line (which gives about 3.7 at 3 titles), but
  // dementia is too rare to show that every subject uses it.
  std::vector<Term> terms;
  const char* names[] = {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH", "II", "JJ"};
  for (int i = 0; i < 10; ++i) terms.push_back(single(names[i], 10u << i, 3.0 - 0.4 * i + (i % 2 ? 0.05 : -0.05)));
  terms.push_back(single("SYSTEM", 300, 2.0));
  terms.push_back(single("COMBINING", 200, -2.0));
  terms.push_back(single("DEMENTIA", 3, 1.0));
  Term phrase = single("MONITORING SYSTEM", 40, 1.0);
  phrase.words = 2;
  terms.push_back(phrase);
  choose_terms(terms, 10000, 3, 1024);
  EXPECT_EQ(terms[10].reason, "generic: a word of every subject");
  EXPECT_EQ(terms[11].reason, "generic");
  EXPECT_EQ(terms[12].reason, "");
  EXPECT_TRUE(terms[13].chosen);
}

TEST(TermChoice, FragmentsOfChosenTermsMakeRoomForTheNext) {
  // BLE's long name ranks below its own fragment; once the fragment is out, the next
  // term takes its place.
  std::vector<Term> terms = {single("LOW ENERGY", 90, 0), single("BLUETOOTH LOW ENERGY", 80, 0),
                             single("INDOOR", 50, 0), single("BEACON", 40, 0)};
  terms[0].label = "low energy";
  terms[1].label = "bluetooth low energy";
  int rounds = 0;
  const std::vector<int> chosen = choose_terms(terms, 1000, 5, 3, [&](const std::vector<bool>& picked) {
    ++rounds;
    std::vector<Fragment> out;
    if (picked[0] && picked[1]) out.push_back({0, 1, 0.95});
    return out;
  });
  EXPECT_EQ(chosen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(terms[0].reason, "nested: 95 % of its titles inside chosen terms such as 'bluetooth low energy'");
  EXPECT_EQ(rounds, 2);
}

TEST(TermChoice, DefaultMinimumGrowsWithTheCorpus) {
  EXPECT_EQ(default_min_titles(1), 2);
  EXPECT_EQ(default_min_titles(778), 2);
  EXPECT_EQ(default_min_titles(16914), 10);
  EXPECT_EQ(default_min_titles(799282), 72);
}

}  // namespace
}  // namespace hl
