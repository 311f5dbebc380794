#include "matrix/title_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "prep/cleaning.h"
#include "values/text.h"

namespace hl {
namespace {

// WORD as the word list stage stores it.
std::string stored(std::string_view entry) { return std::string(trim(*clean_word(entry))); }

TEST(TitleWords, LabelsAreTheFormsMostOftenWrittenWhereHlFindsTheWord) {
  const std::vector<std::string> words = {stored("analysis"), stored("corpus"), stored("NMT"),
                                          stored("machine translation"), stored("open")};
  ASSERT_EQ(words[0], "ANALYSI");
  ASSERT_EQ(words[1], "CORPU");
  TitleWords t(words);
  const char* titles[] = {
      "Corpus analysis of NMT output",
      "A corpus for (NMT): machine translation, analysis.",
      "Machine-translation is not machine translation",
      "Corpora and open-source Machine Translation",
      "Open corpus, Analysis and NMT",
  };
  for (const char* title : titles) {
    t.match(title);
    t.note_forms(title);
  }
  const std::vector<std::string> labels = t.most_frequent_forms();
  EXPECT_EQ(labels[0], "analysis");  // 2 against 1 "Analysis"
  EXPECT_EQ(labels[1], "corpus");    // "Corpus" once, "corpus" twice
  EXPECT_EQ(labels[2], "NMT");       // acronyms keep their case, brackets go
  EXPECT_EQ(labels[3], "machine translation");
  EXPECT_EQ(labels[4], "open");  // once, first in its title; "open-source" is OPENSOURCE
}

// Titles in title case capitalise every word, and a title's first word is capitalised:
// case counts only elsewhere. Without such places, a capital first letter goes and an
// acronym stays.
TEST(TitleWords, TitleCaseGivesWayToLowerCaseButNamesKeepTheirs) {
  TitleWords t({stored("neural"), stored("english"), stored("corpus"), stored("BERT")});
  const auto add = [&](const char* title, int times) {
    for (int i = 0; i < times; ++i) {
      t.match(title);
      t.note_forms(title);
    }
  };
  add("Neural Models for English Corpora with BERT", 20);
  add("Deep neural models", 2);
  add("A study of English grammar", 1);
  add("Corpus Building and Neural Tagging", 3);
  EXPECT_EQ(t.most_frequent_forms(), (std::vector<std::string>{"neural", "English", "corpus", "BERT"}));
}

TEST(TitleWords, CountsAsTheCountingStageDoes) {
  TitleWords t({stored("network"), stored("neural network"), stored("graph")});
  t.match("Neural networks: a network of networks");
  // NETWORK stands three times, NEURAL NETWORK once; GRAPH not at all.
  const std::vector<Occurrence> expected = {{0, 3}, {1, 1}};
  EXPECT_EQ(t.hits(), expected);
  t.match("graph");
  EXPECT_EQ(t.hits(), (std::vector<Occurrence>{{2, 1}}));
  t.note_forms("graph");
  EXPECT_EQ(t.most_frequent_forms(), (std::vector<std::string>{"", "", "graph"}));
}

}  // namespace
}  // namespace hl
