/*
 * Builds small matrices in a test directory, runs the contingency tables and then the word
 * statistics over them, and reads the resulting tables back as text. The cases cover the sums
 * stored per word, the rows removed from matrix.dbf, the files kept or deleted, and two errors: a
 * sum too wide and a VARNAME without a field.
 */
#include "chisq/word_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chisq/chisq_test_tables.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class WordStatisticsTest : public ::testing::Test {
 protected:
  void run(const std::vector<std::vector<int>>& rows, size_t words) {
    testing::write_matrix_and_words(dir_.path(), host_, rows, words);
    Store store(dir_.path(), host_);
    // The tables come first: their result carries the sums to store and the count of empty rows
    // that decides whether matrix.dbf is packed.
    store_word_statistics(store, build_contingency_tables(store));
  }
  Rows cells(const std::string& name) { return testing::cells_of(dir_.path(), host_, name); }

  testing::TestDir dir_;
  TestHost host_;
};

TEST_F(WordStatisticsTest, WorkedExampleSumsTheStoredCellsAndDropsTheTitleWithoutWords) {
  run({{1, 1}, {2, 0}, {0, 0}}, 2);
  // W1 has the expected value 1.5 in both titles, so each chi-square cell is 0.25 / 1.5, stored as
  // 0.166667, and the sum is 0.333334 rather than 0.333333. Its TFIDF is 3 * log2(3 / 2) =
  // 1.754888: the title without words still counts among the three.
  EXPECT_EQ(cells("words"),
            (Rows{{"W1", "v1", "3", "0.333334", "1.000000", "2.000000", "1.754888"},
                  {"W2", "v2", "1", "1.000000", "1.000000", "2.000000", "1.584963"}}));
  EXPECT_EQ(cells("matrix"), (Rows{{"1", "1"}, {"2", "0"}}));
  EXPECT_EQ(cells("expected"),
            (Rows{{"1.500000", "0.500000", "2"}, {"1.500000", "0.500000", "2"}}));
  // These tables keep a row for the empty title, unlike matrix and expected.
  for (const char* kept : {"chisq", "obs_exp", "tfidf"}) EXPECT_EQ(cells(kept).size(), 3u) << kept;
  EXPECT_FALSE(dir_.exists("obsexp.dbf"));
  EXPECT_FALSE(dir_.exists("words2.dbf"));
  EXPECT_EQ(cells("temp"), (Rows{{"WORD", "C", "40", "0"},
                                 {"VARNAME", "C", "10", "0"},
                                 {"WordFrq", "n", "8", ""},
                                 {"chi_sq", "n", "12", "6"},
                                 {"obs_exp", "n", "12", "6"},
                                 {"obsexp", "n", "12", "6"},
                                 {"tfidf", "n", "12", "6"}}));
}

TEST_F(WordStatisticsTest, WithoutTitlesWithoutWordsNoRowIsRemoved) {
  run({{1, 0}, {0, 2}}, 2);
  EXPECT_EQ(cells("matrix"), (Rows{{"1", "0"}, {"0", "2"}}));
  EXPECT_EQ(cells("expected").size(), 2u);
}

TEST_F(WordStatisticsTest, RowsGoFromBothTablesAtTheSameRecordNumbers) {
  run({{0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 3}, {0, 0}}, 2);
  EXPECT_EQ(cells("matrix"), (Rows{{"1", "0"}, {"0", "3"}}));
  // The total is 4, so the kept margins 1 and 3 give values from 1 * 1 / 4 = 0.25 to 3 * 3 / 4 =
  // 2.25.
  EXPECT_EQ(cells("expected"), (Rows{{"0.250000", "0.750000", "1"},
                                     {"0.750000", "2.250000", "3"}}));
}

TEST_F(WordStatisticsTest, ASumTooWideLeavesAsterisksAndRaisesTheDataWidthError) {
  // 40 titles with the first word once, beside one title holding the second 99999 times:
  // each ratio of the first word is about 2500, their sum about 100,000.
  std::vector<std::vector<int>> rows(40, {1, 0});
  rows.push_back({0, 99999});
  run(rows, 2);
  const Rows words = cells("words");
  // Each ratio is 100039 / 40, so 40 of them sum to 100039; with six decimals that takes 13
  // characters, one more than the field's 12.
  EXPECT_EQ(words[0][5], "************");  // OBSEXP
  bool chi_sq_error = false;
  for (const RunError& e : host_.errors) chi_sq_error |= e.operation == "OBSEXP";
  EXPECT_TRUE(chi_sq_error);
}

TEST_F(WordStatisticsTest, AVariableNameWithoutItsFieldEndsOnTheErrorScreen) {
  testing::write_matrix_and_words(dir_.path(), host_, {{1}}, 1);
  {
    Store store(dir_.path(), host_);
    TableHandle words = store.open("words");
    // Field 2 is VARNAME; matrix.dbf has no field V9, so the lookup among the sums finds nothing.
    words->put(2, "v9");
  }
  Store store(dir_.path(), host_);
  EXPECT_THROW(store_word_statistics(store, build_contingency_tables(store)), RunQuit);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].kind, ErrorKind::kNoVariable);
  // The error carries the name as stored, not the upper-case form used for the lookup.
  EXPECT_EQ(host_.errors[0].operation, "v9");
}

}  // namespace
}  // namespace hl
