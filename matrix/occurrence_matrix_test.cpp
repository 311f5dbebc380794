/*
 * Runs build_occurrence_matrix over small words.dbf and title.dbf tables and checks the matrix.dbf
 * it leaves. The write helpers, build() and read_matrix() each open their own Store on one shared
 * temporary directory, so the tables on disk carry the data from step to step. Both input tables
 * must be written before build(), and the matrix is read after it. Cells are compared as raw field
 * text, so padding and blank cells matter as well as the numbers.
 */
#include "matrix/occurrence_matrix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"
#include "platform/testing/test_text.h"

namespace hl {
namespace {

using testing::field_text;
namespace fs = std::filesystem;

// An N(7,0) cell holding n.
std::string cell(int n) {
  const std::string digits = std::to_string(n);
  // Right-aligned: 12 becomes five spaces and "12". The subtraction is unsigned, so n may have at
  // most seven characters.
  return std::string(7 - digits.size(), ' ') + digits;
}

// The number of positions of `text` at which `pattern` begins.
int naive_count(const std::string& text, const std::string& pattern) {
  int n = 0;
  // The search resumes one position after the last hit, not after its end, so overlaps count: " A
  // " begins at 0, 2 and 4 in " A A A ", which gives 3.
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
    ++n;
  }
  return n;
}

class OccurrenceMatrixTest : public ::testing::Test {
 protected:

  // words.dbf as the word list builder leaves it: row n has VARNAME "v"n.
  void write_words(const std::vector<std::string>& words) {
    Store store(dir_, host_);
    TableHandle t_table = store.create("words", {{"WORD", FieldType::kCharacter, 40, 0},
                                         {"VARNAME", FieldType::kCharacter, 10, 0}});
    Table& t = *t_table;
    for (size_t i = 0; i < words.size(); ++i) {
      t.append_blank();
      t.put(1, words[i]);
      t.put(2, "v" + std::to_string(i + 1));
    }
  }
  // title.dbf as the title tables leave it.
  void write_titles(const std::vector<std::string>& titles) {
    Store store(dir_, host_);
    TableHandle t_table = store.create("title", {{"HL", FieldType::kCharacter, 999, 0},
                                         {"VARNAME", FieldType::kCharacter, 10, 0},
                                         {"ND", FieldType::kNumeric, 5, 0}});
    Table& t = *t_table;
    for (const std::string& title : titles) {
      t.append_blank();
      // Only HL is filled; VARNAME and ND stay as append_blank() leaves them, so no test here
      // depends on their values.
      t.put(1, title);
    }
  }
  // Callers pass the number of rows they wrote to title.dbf. The open-table check runs while the
  // store is still alive, before its destructor runs.
  void build(int64_t titles) {
    Store store(dir_, host_);
    build_occurrence_matrix(store, titles);
    EXPECT_EQ(store.open_tables(), 0) << "a table left open";
  }

  // matrix.dbf as rows of raw cell texts.
  std::vector<std::vector<std::string>> read_matrix(std::vector<FieldDef>* fields = nullptr) {
    Store store(dir_, host_);
    TableHandle t = store.open("matrix");
    EXPECT_TRUE(t);
    std::vector<std::vector<std::string>> rows;
    // ASSERT_TRUE needs a function returning void, so a failed open is recorded above and the
    // helper returns no rows. Callers then fail on the row count.
    if (!t) return rows;
    if (fields != nullptr) {
      // Field numbers start at 1 and include field_count(), while the vectors filled here start at
      // 0: field n lands at index n - 1.
      for (int n = 1; n <= t->field_count(); ++n) fields->push_back(t->field(n));
    }
    for (t->go_top(); !t->eof(); t->skip()) {
      std::vector<std::string> row;
      for (int n = 1; n <= t->field_count(); ++n) row.emplace_back(t->get(n));
      rows.push_back(row);
    }
    return rows;
  }

  // Must stay declared before dir_, which is a reference to this object's path; members are
  // initialised in order of declaration.
  hl::testing::TestDir tmp_;
  const fs::path& dir_ = tmp_.path();
  TestHost host_;
};

TEST_F(OccurrenceMatrixTest, CountsEveryWordInEveryTitleAsWholeWordsWithOverlaps) {
  const std::vector<std::string> titles = {
      "SOCIAL NETWORK ANALYSI OF NETWORK ",
      "SOCIAL NETWORK AND SOCIAL NETWORK THEORY ",
      "A A A ",
      "NEW NEW NEW ",
      "COWORD WORD ",
      "VITAMIN  AND THE L ",
      "X   A ",
      "NETWORK",  // first and last word of the title
  };
  const std::vector<std::string> words = {"NETWORK",     "SOCIAL NETWORK", "A",   "NEW NEW",
                                          "WORD",        "AND",            "VITAMIN AND",
                                          "  A",         "NEW"};
  write_words(words);
  write_titles(titles);
  build(static_cast<int64_t>(titles.size()));
  EXPECT_EQ(host_.progress_fault("Counting words in titles", 8), "");

  // The counts the worked examples give.
  struct Cell {
    size_t title, word;
    int count;
  };
  // Each entry is title index, word index, count, both indexes from 0. {3, 3, 2} is "NEW NEW" in
  // "NEW NEW NEW ": the middle NEW serves both hits. {5, 6, 0} is zero because the title has two
  // spaces between VITAMIN and AND, the word only one.
  const std::vector<Cell> worked = {
      {0, 0, 2}, {1, 1, 2}, {2, 2, 3}, {3, 3, 2}, {4, 4, 1}, {5, 5, 1}, {5, 6, 0},
      {6, 7, 1},  // "  A" needs three spaces before it
      {2, 7, 0}, {3, 8, 3}, {7, 0, 1}, {1, 0, 2},
  };
  const auto rows = read_matrix();
  // Fatal on purpose: the loops below index rows by title number.
  ASSERT_EQ(rows.size(), titles.size());
  for (const Cell& c : worked) {
    EXPECT_EQ(rows[c.title][c.word], cell(c.count))
        << "title " << c.title << ", word " << words[c.word];
  }
  // Every other cell: the positions of " word " in " HL(999) ".
  for (size_t k = 0; k < titles.size(); ++k) {
    ASSERT_EQ(rows[k].size(), words.size());
    // The space in front lets a word match at the very start of a title, as NETWORK does in the
    // last one.
    const std::string text = " " + field_text(titles[k], 999) + " ";
    for (size_t n = 0; n < words.size(); ++n) {
      EXPECT_EQ(rows[k][n], cell(naive_count(text, " " + words[n] + " ")))
          << "title " << k << ", word " << words[n];
    }
  }
}

// W1 is also the beginning of W1023 and W1024, so its count of 1 in this title shows that only
// whole words count. The 1024 words also check that field order holds across a wide table.
TEST_F(OccurrenceMatrixTest, FieldsFollowTheWordVariablesAndTempDescribesThem) {
  std::vector<std::string> words;
  for (int i = 1; i <= 1024; ++i) words.push_back("W" + std::to_string(i));
  write_words(words);
  write_titles({"W1 W1023 W1024 W7 "});
  // A stale matrix.dbf of another shape is replaced.
  {
    // The inner block ends this store before build() opens its own. The old table has one field
    // and two rows against the expected 1024 and one, so leftovers of either kind would show.
    Store store(dir_, host_);
    TableHandle old_table = store.create("matrix", {{"OLD", FieldType::kCharacter, 3, 0}});
    Table& old = *old_table;
    old.append_blank();
    old.append_blank();
  }
  build(1);

  std::vector<FieldDef> fields;
  const auto rows = read_matrix(&fields);
  ASSERT_EQ(fields.size(), 1024u);
  for (size_t n = 0; n < fields.size(); ++n) {
    // The word list holds "v1" in lower case; the matrix field name comes back in upper case.
    EXPECT_EQ(fields[n].name, "V" + std::to_string(n + 1));
    EXPECT_EQ(fields[n].type, FieldType::kNumeric);
    EXPECT_EQ(fields[n].width, 7);
    EXPECT_EQ(fields[n].decimals, 0);
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "      1");
  // Word n is at index n - 1, so W1023 is at 1022 and W7 at 6. Index 1 is W2, which the title
  // lacks, and its cell holds a written zero.
  EXPECT_EQ(rows[0][1022], "      1");
  EXPECT_EQ(rows[0][1023], "      1");
  EXPECT_EQ(rows[0][6], "      1");
  EXPECT_EQ(rows[0][1], "      0");

  // temp.dbf stays behind: one row per word, FIELD_DEC never written.
  Store store(dir_, host_);
  TableHandle temp = store.open("temp");
  ASSERT_TRUE(temp);
  ASSERT_EQ(temp->row_count(), 1024);
  temp->go_to(1023);
  // Here the name keeps the lower case of VARNAME, unlike the field name in matrix.dbf.
  EXPECT_EQ(temp->get("FIELD_NAME"), field_text("v1023", 10));
  EXPECT_EQ(temp->get("FIELD_TYPE"), "N");
  EXPECT_EQ(temp->get("FIELD_LEN"), "  7");
  EXPECT_EQ(temp->get("FIELD_DEC"), "   ");
}

TEST_F(OccurrenceMatrixTest, RowsFollowTheTitlesAndNoCellIsBlank) {
  write_words({"ALPHA", "BETA"});
  write_titles({"BETA ", "ALPHA ALPHA ", "GAMMA ", "BETA ALPHA BETA ", "ALPHA ", "", "BETA "});
  build(7);
  const auto rows = read_matrix();
  // Columns are ALPHA, then BETA. The fourth title, "BETA ALPHA BETA ", gives 1 and 2. GAMMA and
  // the empty title still get rows, filled with zeros, and the two equal "BETA " titles keep
  // separate rows.
  const std::vector<std::vector<std::string>> want = {
      {"      0", "      1"}, {"      2", "      0"}, {"      0", "      0"},
      {"      1", "      2"}, {"      1", "      0"}, {"      0", "      0"},
      {"      0", "      1"},
  };
  EXPECT_EQ(rows, want);
}

// With no words the matrix still gets one row per title, each read back as an empty vector, and
// the host records no error.
TEST_F(OccurrenceMatrixTest, EmptyWordListGivesRowsWithoutFields) {
  write_words({});
  write_titles({"A B ", "C "});
  build(2);
  std::vector<FieldDef> fields;
  const auto rows = read_matrix(&fields);
  EXPECT_TRUE(fields.empty());
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_TRUE(host_.errors.empty());
}

// The reverse case: the fields come from the word list alone, so they exist even when there is no
// title to count in.
TEST_F(OccurrenceMatrixTest, NoTitlesGivesFieldsWithoutRows) {
  write_words({"ALPHA", "BETA"});
  write_titles({});
  build(0);
  std::vector<FieldDef> fields;
  const auto rows = read_matrix(&fields);
  EXPECT_EQ(fields.size(), 2u);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace hl
