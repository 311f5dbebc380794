#include "chisq/contingency_tables.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chisq/chisq_test_tables.h"
#include "chisq/contingency_cells.h"
#include "chisq/count_statistics.h"
#include "chisq/obsexp_table.h"
#include "chisq/word_statistics.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"
#include "values/number_text.h"
#include "values/text.h"

namespace hl {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using testing::cells_of;

class ContingencyTablesTest : public ::testing::Test {
 protected:
  ContingencyResult build(const std::vector<std::vector<int>>& rows, size_t words,
                          ContingencyRowsKept kept = ContingencyRowsKept::kAll) {
    testing::write_matrix_and_words(dir_.path(), host_, rows, words);
    Store store(dir_.path(), host_);
    return build_contingency_tables(store, kept);
  }
  Rows cells(const std::string& name) { return cells_of(dir_.path(), host_, name); }

  testing::TestDir dir_;
  TestHost host_;
};

// Three titles, two words: (1, 1), (2, 0) and a title without either.
TEST_F(ContingencyTablesTest, WorkedExampleHoldsToTheDigitInAllTables) {
  const ContingencyResult r = build({{1, 1}, {2, 0}, {0, 0}}, 2);
  EXPECT_TRUE(host_.errors.empty());
  struct Case {
    const char* table;
    Rows rows;
  } cases[] = {
      // Written without the title whose ROWMARGIN is 0.
      {"expected", {{"1.500000", "0.500000", "2"}, {"1.500000", "0.500000", "2"}}},
      {"chisq", {{"0.166667", "0.500000", "2"}, {"0.166667", "0.500000", "2"},
                 {"0.000000", "0.000000", "0"}}},
      {"obs_exp", {{"-0.500000", "0.500000", "2"}, {"0.500000", "-0.500000", "2"},
                   {"0.000000", "0.000000", "0"}}},
      {"tfidf", {{"0.584963", "1.584963", "2"}, {"1.169925", "0.000000", "2"},
                 {"0.000000", "0.000000", "0"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cells(c.table), c.rows) << c.table;
  EXPECT_EQ(r.empty_rows, 1);
  // The sums add the stored cells: 0.166667 twice, not one third.
  EXPECT_DOUBLE_EQ(r.sums.chi_square[0], 0.333334);
  EXPECT_DOUBLE_EQ(r.sums.difference[1], 1.0);
  // The ratio table is summed, not filled: (0.666667, 2.000000), (1.333333, 0), (0, 0).
  ASSERT_TRUE(dir_.exists("obsexp.dbf"));
  EXPECT_TRUE(cells("obsexp").empty());
  EXPECT_DOUBLE_EQ(r.sums.ratio[0], 0.666667 + 1.333333);
  EXPECT_DOUBLE_EQ(r.sums.ratio[1], 2.0);
}

// Tables kept without rows change nothing else: the same sums, the same empty rows, the
// same rows in the tables that keep them, and the same data width errors.
TEST_F(ContingencyTablesTest, TablesWithoutRowsGiveTheSameSumsAndErrors) {
  std::vector<std::vector<int>> rows(300, {1, 0});
  rows.insert(rows.end(), {{99999, 0}, {99999, 0}, {0, 1}, {0, 0}});
  const ContingencyResult all = build(rows, 2);
  const Rows expected = cells("expected");
  const size_t errors = host_.errors.size();
  ASSERT_GT(errors, 0u);  // the rare word's cells are too wide for N(12,6)
  for (ContingencyRowsKept kept : {ContingencyRowsKept::kExpected, ContingencyRowsKept::kNone}) {
    host_.errors.clear();
    const ContingencyResult r = build(rows, 2, kept);
    EXPECT_EQ(host_.errors.size(), errors);
    EXPECT_EQ(r.empty_rows, all.empty_rows);
    EXPECT_EQ(r.sums.chi_square, all.sums.chi_square);
    EXPECT_EQ(r.sums.difference, all.sums.difference);
    EXPECT_EQ(r.sums.tfidf, all.sums.tfidf);
    EXPECT_EQ(r.sums.ratio, all.sums.ratio);
    for (const char* table : {"chisq", "obs_exp", "tfidf"}) EXPECT_TRUE(cells(table).empty()) << table;
    EXPECT_EQ(cells("expected"), kept == ContingencyRowsKept::kExpected ? expected : Rows{});
  }
}

// The cells of one title and word at full precision, as the tables store them.
TEST(ContingencyCellsTest, WorkedExampleCellsOfTheFirstTitle) {
  const ColumnFigures first{3, 2, inverse_document_frequency(3, 2)};
  const ColumnFigures second{1, 1, inverse_document_frequency(3, 1)};
  struct Case {
    double observed;
    const ColumnFigures& column;
    const char* chi_square;
    const char* difference;
    const char* expected;
    const char* ratio;
    const char* tfidf;
  } cases[] = {
      {1, first, "0.166667", "-0.500000", "1.500000", "0.666667", "0.584963"},
      {1, second, "0.500000", "0.500000", "0.500000", "2.000000", "1.584963"},
      {2, first, "0.166667", "0.500000", "1.500000", "1.333333", "1.169925"},
  };
  auto text = [](double value) {
    char out[12];
    format_decimal(value, 12, 6, out);
    return std::string(left_trim(std::string_view(out, 12)));
  };
  for (const Case& c : cases) {
    const ContingencyCells cells = contingency_cells(c.observed, 2, 4, c.column);
    EXPECT_EQ(text(cells.chi_square), c.chi_square);
    EXPECT_EQ(text(cells.difference), c.difference);
    EXPECT_EQ(text(cells.expected), c.expected);
    EXPECT_EQ(text(cells.ratio), c.ratio);
    EXPECT_EQ(text(cells.tfidf), c.tfidf);
  }
}

TEST_F(ContingencyTablesTest, StructureTableDescribesTheWordFieldsThenRowMarginTypedLowerCase) {
  build({{1, 1}}, 2);
  EXPECT_EQ(cells("temp"), (Rows{{"V1", "N", "12", "6"}, {"V2", "N", "12", "6"},
                                 {"ROWMARGIN", "n", "8", ""}}));
  Store store(dir_.path(), host_);
  TableHandle chisq = store.open("chisq");
  ASSERT_TRUE(chisq);
  ASSERT_EQ(chisq->field_count(), 3);
  EXPECT_EQ(chisq->field(1).width, 12);
  EXPECT_EQ(chisq->field(1).decimals, 6);
  EXPECT_EQ(chisq->field(3).name, "ROWMARGIN");
  EXPECT_EQ(chisq->field(3).width, 8);
  EXPECT_EQ(chisq->field(3).decimals, 0);
}

TEST_F(ContingencyTablesTest, AWordInEveryTitleAndASingleTitleHaveNoTfidfWeight) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> rows;
    Rows tfidf;
  } cases[] = {
      // The first word occurs in every title: IDF 0; the second in one of two: IDF 1.
      {"word in every title", {{1, 0}, {3, 2}}, {{"0.000000", "0.000000", "1"},
                                                 {"0.000000", "2.000000", "5"}}},
      {"single title", {{2, 1}}, {{"0.000000", "0.000000", "3"}}},
  };
  for (const Case& c : cases) {
    build(c.rows, 2);
    EXPECT_EQ(cells("tfidf"), c.tfidf) << c.what;
  }
  // A single title is its own expectation: every cell's expected value is its count.
  EXPECT_EQ(cells("expected"), (Rows{{"2.000000", "1.000000", "3"}}));
  EXPECT_EQ(cells("chisq"), (Rows{{"0.000000", "0.000000", "3"}}));
}

// Many titles so that rows go through several batches: the output does not depend on
// how the rows were shared among the threads, and the sums follow row order.
TEST_F(ContingencyTablesTest, ManyRowsGiveTheSameBytesAsTheCellsComputedOneByOne) {
  std::vector<std::vector<int>> rows;
  for (int k = 0; k < 500; ++k) rows.push_back({k % 3, (k * 7) % 5 == 0 ? 1 : 0, k % 11 == 0 ? 0 : 2});
  const ContingencyResult r = build(rows, 3);
  // expected.dbf holds the titles with a word, in their order.
  const Rows expected = cells("expected");
  std::vector<size_t> kept;
  for (size_t k = 0; k < rows.size(); ++k) {
    if (rows[k][0] + rows[k][1] + rows[k][2] > 0) kept.push_back(k);
  }
  ASSERT_EQ(expected.size(), kept.size());
  ASSERT_LT(kept.size(), rows.size());
  EXPECT_EQ(r.empty_rows, int64_t(rows.size() - kept.size()));
  // Column sums 499, 100, 908; grand total 1507.
  double column_sum[3] = {0, 0, 0}, total = 0;
  for (const auto& row : rows) {
    for (int j = 0; j < 3; ++j) column_sum[j] += row[size_t(j)], total += row[size_t(j)];
  }
  for (size_t e = 0; e < kept.size(); e += 37) {
    const std::vector<int>& row = rows[kept[e]];
    const double margin = row[0] + row[1] + row[2];
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", margin * column_sum[1] / total);
    EXPECT_EQ(expected[e][1], text) << "title " << kept[e] + 1;
  }
  EXPECT_DOUBLE_EQ(r.sums.frequency[2], column_sum[2]);
  // The bytes are the same on a second run.
  const std::string first = dir_.read("chisq.dbf");
  build(rows, 3);
  EXPECT_EQ(dir_.read("chisq.dbf"), first);
}

// Titles of more margins than have cells of their own: every cell, made either way, is the
// one computed on its own, and so are the sums.
TEST_F(ContingencyTablesTest, EveryMarginGivesTheCellsComputedOnTheirOwn) {
  std::vector<std::vector<int>> rows;
  for (int m = 0; m < 60; ++m) rows.push_back({m % 7, m, m % 4 == 0 ? 1 : 0});
  const ContingencyResult r = build(rows, 3);
  EXPECT_TRUE(host_.errors.empty());
  double column_sum[3] = {0, 0, 0}, total = 0;
  int64_t documents[3] = {0, 0, 0};
  for (const auto& row : rows) {
    for (size_t j = 0; j < 3; ++j) {
      column_sum[j] += row[j], total += row[j];
      if (row[j] > 0) ++documents[j];
    }
  }
  auto text = [](double value) {
    char out[12];
    format_decimal(value, 12, 6, out);
    return std::string(left_trim(std::string_view(out, 12)));
  };
  const Rows chisq = cells("chisq"), difference = cells("obs_exp"), tfidf = cells("tfidf");
  ASSERT_EQ(chisq.size(), rows.size());
  double ratio_sum[3] = {0, 0, 0};
  for (size_t k = 0; k < rows.size(); ++k) {
    const double margin = rows[k][0] + rows[k][1] + rows[k][2];
    for (size_t j = 0; j < 3; ++j) {
      const ColumnFigures column{column_sum[j], documents[j],
                                 inverse_document_frequency(int64_t(rows.size()), documents[j])};
      const ContingencyCells c = contingency_cells(rows[k][j], margin, total, column);
      EXPECT_EQ(chisq[k][j], text(c.expected > 0 ? c.chi_square : rows[k][j])) << k << " " << j;
      EXPECT_EQ(difference[k][j], text(c.difference)) << k << " " << j;
      EXPECT_EQ(tfidf[k][j], text(c.tfidf)) << k << " " << j;
      ratio_sum[j] += std::stod(text(c.ratio));
    }
  }
  for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(r.sums.ratio[j], ratio_sum[j], 1e-9) << j;
}

// The long loops of the stage tell how far they are, each over its own rows.
TEST_F(ContingencyTablesTest, EveryLongLoopReportsItsProgress) {
  std::vector<std::vector<int>> rows;
  for (int k = 0; k < 300; ++k) rows.push_back({k % 4, 1, k % 9 == 0 ? 0 : 3});
  rows.push_back({0, 0, 0});
  testing::write_matrix_and_words(dir_.path(), host_, rows, 3);
  {
    Store store(dir_.path(), host_);
    store_word_statistics(store, build_contingency_tables(store));
    build_obsexp_table(store);
  }
  struct Case {
    const char* stage;
    int64_t total;
  } cases[] = {{"Summing the occurrence matrix", 301}, {"Writing the contingency tables", 301},
               {"Storing the word statistics", 3}, {"Packing matrix.dbf", 301},
               {"Writing obsexp.dbf", 300}};
  for (const Case& c : cases) EXPECT_EQ(host_.progress_fault(c.stage, c.total), "") << c.stage;
}

TEST_F(ContingencyTablesTest, ARatioTooWideLeavesAsterisksAndRaisesTheDataWidthError) {
  // One occurrence of the second word among 199,999: e = 1 x 1 / 199999, so the ratio
  // and the chi-square contribution are near 200,000, beyond N(12,6).
  const ContingencyResult r = build({{99999, 0}, {99999, 0}, {0, 1}}, 2);
  ASSERT_FALSE(host_.errors.empty());
  for (const RunError& e : host_.errors) {
    EXPECT_EQ(e.kind, ErrorKind::kDataWidth);
    EXPECT_EQ(e.description, "Data width error");
  }
  EXPECT_EQ(cells("chisq")[2][1], "************");
  EXPECT_EQ(host_.errors.size(), 2u);
  EXPECT_EQ(host_.errors[0].operation, "V2");
  // The ratio table's cell raises its error too; asterisks read 0 in the sums.
  EXPECT_EQ(host_.errors[1].operation, "V2");
  EXPECT_EQ(r.sums.ratio[1], 0);
}

// The statistics from the counts of the titles are the tables' sums to the last bit, with
// the same data width errors in the same order, on one thread or several: beyond the 32
// margins that get shared cells, with too-wide cells, and over more titles than one chunk.
TEST_F(ContingencyTablesTest, TheCountsGiveTheTablesSumsAndErrors) {
  std::mt19937 random(5);
  std::vector<std::vector<int>> many(40000, std::vector<int>(20, 0));
  for (auto& row : many)
    for (int& cell : row) cell = random() % 6 == 0 ? 1 + static_cast<int>(random() % 3) : 0;
  std::vector<std::vector<int>> margins;
  for (int m = 0; m < 60; ++m) margins.push_back({m % 7, m, m % 4 == 0 ? 1 : 0});
  const struct {
    const char* name;
    std::vector<std::vector<int>> rows;
    size_t words;
  } cases[] = {
      {"worked example", {{1, 1}, {2, 0}, {0, 0}}, 2},
      {"sixty margins", margins, 3},
      {"too wide", {{60000, 0}, {60000, 0}, {0, 1}, {0, 0}, {1, 0}}, 2},
      {"many titles", many, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.errors.clear();
    const ContingencyResult tables = build(c.rows, c.words, ContingencyRowsKept::kNone);
    const std::vector<RunError> errors = host_.errors;
    EXPECT_EQ(errors.empty(), std::string(c.name) != "too wide");
    Store store(dir_.path(), host_);
    OccurrenceList counts(store, static_cast<int>(c.words));
    std::vector<FieldDef> fields;
    for (size_t j = 1; j <= c.words; ++j) fields.push_back({"V" + std::to_string(j), FieldType::kNumeric, 7, 0});
    int64_t line = 0;
    for (const auto& row : c.rows) {
      std::vector<Occurrence> words;
      for (size_t j = 0; j < row.size(); ++j)
        if (row[j] > 0) words.push_back({static_cast<uint16_t>(j), static_cast<uint16_t>(row[j])});
      counts.add(++line, words);
    }
    for (int threads : {1, 5}) {
      host_.errors.clear();
      const ContingencyResult r = contingency_sums_of_counts(store, counts, fields, threads);
      EXPECT_EQ(r.empty_rows, tables.empty_rows);
      EXPECT_EQ(r.sums.fields, tables.sums.fields);
      EXPECT_EQ(r.sums.frequency, tables.sums.frequency);
      EXPECT_EQ(r.sums.chi_square, tables.sums.chi_square);
      EXPECT_EQ(r.sums.difference, tables.sums.difference);
      EXPECT_EQ(r.sums.tfidf, tables.sums.tfidf);
      EXPECT_EQ(r.sums.ratio, tables.sums.ratio);
      ASSERT_EQ(host_.errors.size(), errors.size());
      for (size_t e = 0; e < errors.size(); ++e) EXPECT_EQ(host_.errors[e].operation, errors[e].operation);
    }
  }
}

}  // namespace
}  // namespace hl
