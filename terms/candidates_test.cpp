/*
 * Checks which terms are taken from titles, how they are counted per title, and how keys are
 * packed. The helper runs titles through the same steps as real counting, splitting and then
 * counting, and turns the keys back into text so that expectations can be written as words. The
 * key test builds its words by hand to choose the form ids.
 */
#include "terms/candidates.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace hl {
namespace {

// The candidates of some titles: their forms joined by spaces, with their titles.
std::map<std::string, uint32_t> candidates_of(const std::vector<std::string>& titles, int max_words) {
  StopWords stop_words;
  // One vocabulary serves all the titles: a form id must mean the same word in every key, and the
  // same object turns the ids back into text at the end.
  Vocabulary vocabulary(stop_words);
  CandidateTable table;
  std::vector<TitleWord> words;
  uint32_t title = 0;
  for (const std::string& t : titles) {
    vocabulary.split(t, words);
    count_title_terms(words, max_words, title++, table);
  }
  std::map<std::string, uint32_t> out;
  for (const Candidate& c : table.entries()) {
    std::string form;
    for (int i = 0; i < key_length(c.key); ++i) form += (i ? " " : "") + vocabulary.form(key_word(c.key, i));
    out[form] = c.titles;
  }
  return out;
}

TEST(Candidates, SplitAtPunctuationAndStopWordsAndCountedOncePerTitle) {
  const auto got = candidates_of(
      {
          "Towards neural machine translation: a survey of machine translation",
          "Machine translation, 2019 and the (BERT) model for networks",
          "S-cut en route co-word analysis",
      },
      3);
  const std::map<std::string, uint32_t> expected = {
      // "towards", "a", "of", "and", "the", "for", "en" are stop words; ":" "," "(" ")"
      // end phrases; "2019" is digits; so no candidate spans them.
      {"NEURAL", 1}, {"NEURAL MACHINE", 1}, {"NEURAL MACHINE TRANSLATION", 1},
      {"MACHINE", 2}, {"MACHINE TRANSLATION", 2},  // twice in title 1, counted once
      {"TRANSLATION", 2}, {"SURVEY", 1},
      {"BERT", 1}, {"MODEL", 1}, {"NETWORK", 1},
      {"SCUT", 1}, {"ROUTE", 1}, {"ROUTE COWORD", 1}, {"ROUTE COWORD ANALYSI", 1},
      {"COWORD", 1}, {"COWORD ANALYSI", 1}, {"ANALYSI", 1},
  };
  EXPECT_EQ(got, expected);
}

TEST(Candidates, MaxWordsAndKeys) {
  const auto got = candidates_of({"alpha beta gamma delta"}, 2);
  EXPECT_EQ(got.size(), 7u);  // 4 words, 3 pairs
  EXPECT_FALSE(got.contains("ALPHA BETA GAMMA"));

  // Form 0 stands second on purpose: stored as 1, it must not be taken for the end of the key, or
  // key_length would give 1.
  TitleWord w[6] = {{{}, 5}, {{}, 0}, {{}, 7}, {{}, 1}, {{}, 2}, {{}, 3}};
  const TermKey key = make_key(w, 6);
  EXPECT_EQ(key_length(key), 6);
  EXPECT_EQ(key_word(key, 3), 1u);
  // Words 1 to 3 have forms 0, 7, 1 and lie across both halves of `key`; the result must hold them
  // all in its first half.
  EXPECT_EQ(sub_key(key, 1, 3), make_key(w + 1, 3));
  // Form 2,097,152 would be stored as 2,097,153, above the largest 21-bit value of 2,097,151.
  TitleWord big{{}, 1u << 21};
  EXPECT_THROW(make_key(&big, 1), std::length_error);
}

}  // namespace
}  // namespace hl
