/*
 * Checks the two name rules against tables of answers and results, then both chained in the order
 * the run uses.
 */
#include "prep/word_file_name.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

// `file` is the expected result: a file name in the first table, an answer in the second.
struct NameCase {
  const char* answer;
  const char* file;
};

TEST(WordFileName, ForcesTheTxtExtensionAndKeepsTheAnswerAsTyped) {
  const NameCase cases[] = {
      {"words", "words.txt"},
      {"mywords", "mywords.txt"},
      {"mywords.doc", "mywords.txt"},
      {"mywords.txt", "mywords.txt"},
      {"a.b.c", "a.txt"},
      {"WORDS.TXT", "WORDS.txt"},
      {".", ".txt"},
      {"name.", "name.txt"},
      {" list", " list.txt"},
      {"list ", "list .txt"},
      {"list .doc", "list .txt"},
      {"sub/dir.x/list", "sub/dir.txt"},
  };
  for (const NameCase& c : cases) {
    // The first dot counts wherever it stands, so "sub/dir.x/list" is cut inside the directory
    // name.
    EXPECT_EQ(word_file_name(c.answer), c.file) << "answer '" << c.answer << "'";
  }
}

TEST(AnswerOrDefault, EmptyOrBlankOrControlLeadAnswersBecomeWords) {
  const NameCase cases[] = {
      {"", "words"},
      {" ", "words"},
      {"   ", "words"},
      {"\x01list", "words"},
      {"\x1f", "words"},
      {"mine", "mine"},
      {" mine", " mine"},
      {"mine  ", "mine  "},
      {"  .", "  ."},
  };
  for (const NameCase& c : cases) {
    // Trimming serves the check alone, so "mine  " keeps its spaces. " mine" passes because a
    // space is 32, not below it.
    EXPECT_EQ(answer_or_default(c.answer), c.file) << "answer '" << c.answer << "'";
  }
  EXPECT_EQ(word_file_name(answer_or_default("   ")), "words.txt");
}

}  // namespace
}  // namespace hl
