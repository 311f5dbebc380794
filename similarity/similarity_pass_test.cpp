/*
 * Checks the similarity pass by the texts it stores and the numbers it returns. A test builds a
 * small data table in its own SimilarityDir, runs the pass on it and compares the result tables
 * with expected cells, padding included. The small cases can be worked out by hand; a larger
 * random table is checked against plain_pass, which computes the same results cell by cell. The
 * pass reads its norms and co-occurrences back as stored, so the expected values depend on the
 * cell formats as well as on the data.
 */
#include "similarity/similarity_pass.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/testing/screen_fixture.h"
#include "similarity/similarity_test_util.h"
#include "values/field_parse.h"
#include "values/number_text.h"

namespace hl::testing {
namespace {

using Texts = std::vector<std::vector<std::string>>;

// Uses the N(10,6) format of the cosine cells, so the text is padded to 10 characters and looks
// like a stored cell.
std::string six(const Number& n) { return number_text(n, 10, 6); }

// Joins the rows into one string of the same shape as fixture_rows gives, so that two whole
// screens compare in one check.
std::string screen_rows(const Screen& screen) {
  std::string out;
  for (int r = 0; r < Screen::kRows; ++r) out += screen.row_text(r) + "\n";
  return out;
}

std::string fixture_rows(const std::string& name) {
  std::vector<std::string> rows = screen_fixture(name);
  std::string out;
  // Short rows are padded with blanks and rows that the fixture lacks become blank, so a fixture
  // may leave out trailing blanks and empty bottom rows.
  for (int r = 0; r < Screen::kRows; ++r) {
    std::string row = r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : "";
    row.resize(Screen::kColumns, ' ');
    out += row + "\n";
  }
  return out;
}

// The column sums are 2, 1 and 3 and the sums of squares 2, 1 and 5, which gives the ratios
// 1.414214, 1 and 1.341641.
TEST(SimilarityPass, WorkedExampleOfThreeWords) {
  SimilarityDir d;
  d.make_table("matrix", 3, 7, 0, {{1, 1, 1}, {1, 0, 2}});
  const PassResult r = run_similarity_pass(*d.store, d.console, pass_tables(catalogue::kCosineRun));

  ASSERT_FALSE(r.stopped);
  EXPECT_EQ(decimals_setting(), 6);
  EXPECT_EQ(d.rows("matrix2"), (Texts{{"      1", "      1", "      1"},
                                      {"      1", "      0", "      2"},
                                      {"      2", "      1", "      5"}}));
  // V1 and V3 meet in both rows, 1*1 + 1*2 = 3; the diagonal stays blank.
  EXPECT_EQ(d.rows("coocc"), (Texts{{"      ", "     1", "     3"},
                                    {"     1", "      ", "     1"},
                                    {"     3", "     1", "      "}}));
  // A cosine is the co-occurrence over the root of the product of both norms: for V1 and V3, 3 /
  // sqrt(2 * 5) = 0.948683. Here the diagonal is written as 0, not left blank.
  EXPECT_EQ(d.rows("cosine"), (Texts{{"  0.000000", "  0.707107", "  0.948683"},
                                     {"  0.707107", "  0.000000", "  0.447214"},
                                     {"  0.948683", "  0.447214", "  0.000000"}}));
  // The two largest ratios over the 2 rows give 1.414214 * 1.341641 / 2. The lower bound is 1 *
  // 1.341641 / 2: with three columns the middle ratio serves in both bounds.
  EXPECT_EQ(six(r.upper_bound), "  0.948683");
  EXPECT_EQ(six(r.lower_bound), "  0.670820");
  // The sum over ordered pairs is 2 * (0.707107 + 0.948683 + 0.447214), divided by 3 * 2 pairs. No
  // pair has the cosine 0, so the mean of the positive ones is the same.
  EXPECT_EQ(six(r.mean_cosine), "  0.701001");
  EXPECT_EQ(six(r.mean_positive_cosine), "  0.701001");
  // temp.dbf is left with the structure rows of the cosine table.
  EXPECT_EQ(d.rows("temp"), (Texts{{"V1        ", "N", " 10", "  6"},
                                   {"V2        ", "N", " 10", "  6"},
                                   {"V3        ", "N", " 10", "  6"}}));
  EXPECT_TRUE(d.display.waits.empty());
}

struct EdgeCase {
  const char* name;
  int k;
  Rows rows;
  // The expected numbers are texts as six() gives them.
  const char* lower;
  const char* upper;
  const char* mean;
  const char* mean_positive;
  Texts cosine;
};

// One column makes no pair, so both means divide 0 by 0 and must come out as 0; the positive mean
// does the same when no two words meet. With equal ratios of 2 / sqrt(2) over 2 rows, both bounds
// are 1.
TEST(SimilarityPass, EdgeCases) {
  const EdgeCase cases[] = {
      {"one column", 1, {{1}, {2}}, "  0.000000", "  0.000000", "  0.000000", "  0.000000",
       {{"  0.000000"}}},
      // Ratios 1.414214, 1, 1: the third replaces the larger of the two smallest (H4).
      {"no two words together", 3, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 3}},
       "  0.250000", "  0.353553", "  0.000000", "  0.000000",
       {{"  0.000000", "  0.000000", "  0.000000"},
        {"  0.000000", "  0.000000", "  0.000000"},
        {"  0.000000", "  0.000000", "  0.000000"}}},
      {"equal ratios", 3, {{1, 1, 1}, {1, 1, 1}}, "  1.000000", "  1.000000", "  1.000000",
       "  1.000000",
       {{"  0.000000", "  1.000000", "  1.000000"},
        {"  1.000000", "  0.000000", "  1.000000"},
        {"  1.000000", "  1.000000", "  0.000000"}}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimilarityDir d;
    d.make_table("matrix", c.k, 7, 0, c.rows);
    const PassResult r = run_similarity_pass(*d.store, d.console, pass_tables(catalogue::kCosineRun));
    ASSERT_FALSE(r.stopped);
    EXPECT_EQ(six(r.lower_bound), c.lower);
    EXPECT_EQ(six(r.upper_bound), c.upper);
    EXPECT_EQ(six(r.mean_cosine), c.mean);
    EXPECT_EQ(six(r.mean_positive_cosine), c.mean_positive);
    EXPECT_EQ(d.rows("cosine"), c.cosine);
  }
}

TEST(SimilarityPass, CopyHoldsEveryRowAsItLiesMarksAndBlanksIncluded) {
  SimilarityDir d;
  d.make_table("matrix", 2, 7, 0, {{1, 2}, {3, 0}, {0, 1}});
  TableHandle data = d.store->open("matrix");
  data->go_to(2);
  data->mark_deleted();
  data->put(2, "");  // a blank cell reads 0
  data.close();
  ASSERT_FALSE(run_similarity_pass(*d.store, d.console, pass_tables(catalogue::kCosineRun)).stopped);

  TableHandle source_table = d.store->open("matrix");
  TableHandle copy_table = d.store->open("matrix2");
  Table& source = *source_table;
  Table& copy = *copy_table;
  // The three data rows and the norm row: the row marked as deleted is still there.
  ASSERT_EQ(copy.row_count(), 4);
  for (int64_t row = 1; row <= 3; ++row) {
    source.go_to(row);
    copy.go_to(row);
    // Whole records are compared, so a blank cell that had become a 0 in the copy would show up
    // here.
    EXPECT_EQ(copy.record(), source.record()) << "row " << row;
  }
  // The marked row counts in the sums of squares: 1 + 9 and 4 + 1.
  copy.go_to(4);
  EXPECT_EQ(copy.get(1), "     10");
  EXPECT_EQ(copy.get(2), "      5");
}

// V2 is 0 in both rows, so its sum of squares is 0 and its ratio would have 0 as divisor. The pass
// stops there, with V1 already done and V3 not reached.
TEST(SimilarityPass, ZeroSecondColumnStopsWithItsScreenAndLeavesTheTablesAsTheyAre) {
  for (const bool clear_after : {true, false}) {
    SCOPED_TRACE(clear_after ? "stage" : "observed/expected routine");
    SimilarityDir d;
    d.keys.type("x");
    d.make_table("matrix", 3, 7, 0, {{1, 0, 1}, {1, 0, 0}});
    SimilarityTables tables = pass_tables(catalogue::kCosineRun);
    tables.clear_after_stop = clear_after;
    const PassResult r = run_similarity_pass(*d.store, d.console, tables);

    EXPECT_TRUE(r.stopped);
    ASSERT_EQ(d.display.waits.size(), 1u);
    const Screen& stop = d.display.waits[0];
    EXPECT_EQ(screen_rows(stop), fixture_rows("zero_column_stop"));
    EXPECT_EQ(stop.cursor_row(), 23);
    EXPECT_EQ(stop.cursor_column(), 28);
    // The typed key was used up by the one wait of the stop screen.
    EXPECT_EQ(d.keys.remaining(), 0u);
    // The screen in waits is the one shown while waiting for the key; this one is what remains
    // after the pass has returned.
    const std::string after = screen_rows(d.console.screen());
    if (clear_after) {
      EXPECT_EQ(d.console.screen().plain_text(), "");
      EXPECT_EQ(d.console.screen().cursor_row(), 0);
    } else {
      EXPECT_NE(after.find("variable named V2"), std::string::npos);
    }
    // The norm row holds column 1 only; the result tables their blank rows.
    EXPECT_EQ(d.rows("matrix2").back(), (std::vector<std::string>{"      2", "       ", "       "}));
    // The result tables are created before the rows are summed, so they exist after a stop too,
    // with one blank row per word.
    EXPECT_EQ(d.rows("coocc"), Texts(3, std::vector<std::string>(3, "      ")));
    EXPECT_EQ(d.rows("cosine"), Texts(3, std::vector<std::string>(3, "          ")));
    EXPECT_EQ(d.rows("temp")[0], (std::vector<std::string>{"V1        ", "N", " 10", "  6"}));
  }
}

TEST(SimilarityPass, ObservedExpectedRatiosWithThreeDecimals) {
  SimilarityDir d;
  d.make_table("matrix2", 2, 7, 0, {{1, 1}, {2, 0}, {5, 1}});  // gives the field names
  d.make_table("obsexp", 2, 11, 3, {{0.667, 2.0}, {1.333, 0.0}});
  const PassResult r = run_similarity_pass(*d.store, d.console, pass_tables(catalogue::kRatioRun));

  ASSERT_FALSE(r.stopped);
  EXPECT_EQ(d.rows("obsexp2").back(), (std::vector<std::string>{"      2.222", "      4.000"}));
  // 0.667 * 2.0 = 1.334; the second row adds 1.333 * 0.
  EXPECT_EQ(d.rows("coocc2"), (Texts{{"             ", "        1.334"},
                                     {"        1.334", "             "}}));
  // The norm is taken as its cell stores it: 1.334 / sqrt(2.222 * 4) = 0.447460. The unrounded
  // 2.221778 would give 0.447482.
  EXPECT_EQ(d.rows("cosine2"), (Texts{{"  0.000000", "  0.447460"}, {"  0.447460", "  0.000000"}}));
  // Ratios from the unrounded sums of squares: 2 / sqrt(2.221778) and 2 / sqrt(4).
  EXPECT_EQ(number_text(r.lower_bound, 6, 3), " 0.671");
  // With two columns the two largest ratios are also the two smallest, so the bounds are equal.
  EXPECT_EQ(six(r.upper_bound), six(r.lower_bound));
  EXPECT_EQ(six(r.mean_cosine), "  0.447460");
  EXPECT_EQ(d.rows("temp")[1], (std::vector<std::string>{"V2        ", "N", " 10", "  6"}));
}

// The co-occurrence is 1000 * 1000 + 1 * 0 = 1000000, seven digits for a cell of six. The norms
// 1000001 and 1000000 still fit their seven, so the cosine of 0 comes from the co-occurrence
// alone.
TEST(SimilarityPass, CooccurrenceTooWideRaisesTheDataWidthErrorAndReadsZero) {
  SimilarityDir d;
  d.make_table("matrix", 2, 7, 0, {{1000, 1000}, {1, 0}});
  const PassResult r = run_similarity_pass(*d.store, d.console, pass_tables(catalogue::kCosineRun));

  ASSERT_FALSE(r.stopped);
  // One error for each of the two cells written, row 1 first. The cosines raise none of their own,
  // because the pass remembers which pairs did not fit.
  ASSERT_EQ(d.host.errors.size(), 2u);
  EXPECT_EQ(d.host.errors[0].kind, ErrorKind::kDataWidth);
  EXPECT_EQ(d.host.errors[0].operation, "V2");
  EXPECT_EQ(d.host.errors[1].operation, "V1");
  EXPECT_EQ(d.rows("coocc"), (Texts{{"      ", "******"}, {"******", "      "}}));
  EXPECT_EQ(d.rows("cosine")[0][1], "  0.000000");
}

// The plain algorithm, cell by cell over all rows, as the reference for the pass.
struct Reference {
  // The norm has a single row, kept as a table so that it compares like the others.
  Texts norm, coocc, cosine;
  Number mean, mean_positive;
};

Reference plain_pass(const Rows& rows, int k, int width, int decimals, int cw, int cd) {
  const Number zero = Number::of_integer(0);
  std::vector<std::vector<Number>> cells;
  for (const std::vector<double>& row : rows) {
    std::vector<Number> r;
    for (double v : row) {
      char text[32];
      if (decimals == 0) format_integer(static_cast<int64_t>(v), width, 0, text);
      else format_decimal(v, width, decimals, text);
      r.push_back(parse_number(std::string_view(text, static_cast<size_t>(width)), width, decimals));
    }
    cells.push_back(r);
  }
  auto text_of = [](const Number& n, int w, int d) { return number_text(n, w, d); };
  Reference ref;
  std::vector<Number> vm;
  ref.norm.emplace_back();
  for (int j = 0; j < k; ++j) {
    Number q = zero;
    for (const auto& row : cells) q = add(q, multiply(row[static_cast<size_t>(j)], row[static_cast<size_t>(j)]));
    // Formatted and parsed back, since the cosines must use the norm as rounded by its cell.
    const std::string t = text_of(q, width, decimals);
    ref.norm[0].push_back(t);
    vm.push_back(parse_number(t, width, decimals));
  }
  Number vmean = zero, vmean2 = zero, count = zero;
  for (int c1 = 0; c1 < k; ++c1) {
    ref.coocc.emplace_back();
    ref.cosine.emplace_back();
    for (int c2 = 0; c2 < k; ++c2) {
      Number h2a = zero;
      if (c1 == c2) {
        ref.coocc.back().push_back(std::string(static_cast<size_t>(cw), ' '));
      } else {
        Number sum = zero;
        for (const auto& row : cells) sum = add(sum, multiply(row[static_cast<size_t>(c1)], row[static_cast<size_t>(c2)]));
        const std::string t = text_of(sum, cw, cd);
        ref.coocc.back().push_back(t);
        h2a = parse_number(t, cw, cd);
      }
      Number cos = zero;
      if (compare(vm[static_cast<size_t>(c1)], zero) > 0 && compare(vm[static_cast<size_t>(c2)], zero) > 0)
        cos = divide(h2a, square_root(multiply(vm[static_cast<size_t>(c1)], vm[static_cast<size_t>(c2)])));
      // The order of these additions matters: it is the row by row order of the pass, which skips
      // zeros that would add nothing. That lets the means be compared exactly.
      vmean = add(vmean, cos);
      if (compare(cos, zero) > 0) {
        vmean2 = add(vmean2, cos);
        count = add(count, Number::of_integer(1));
      }
      ref.cosine.back().push_back(text_of(c1 == c2 ? zero : cos, 10, 6));
    }
  }
  ref.mean = divide(vmean, Number::of_integer(k * (k - 1)));
  ref.mean_positive = divide(vmean2, count);
  return ref;
}

TEST(SimilarityPass, SameTablesAndMeansAsThePlainAlgorithm) {
  struct Case {
    const char* name;
    int width, decimals, cw, cd;
    SimilarityTables tables;
    const char* data;
  };
  const Case cases[] = {{"counts", 7, 0, 6, 0, pass_tables(catalogue::kCosineRun), "matrix"},
                        {"ratios", 11, 3, 13, 3, pass_tables(catalogue::kRatioRun), "obsexp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(2024);
    const int k = 11;
    Rows rows(70, std::vector<double>(static_cast<size_t>(k), 0.0));
    for (size_t i = 0; i < rows.size(); ++i) {
      for (int j = 0; j < k; ++j) {
        // About three cells in ten get a value, and so does cell (j, j) of the first 11 rows, so
        // that no column of counts is all 0 and stops the pass.
        if (std::uniform_int_distribution<int>(0, 9)(rng) < 7 && static_cast<int>(i) != j) continue;
        rows[i][static_cast<size_t>(j)] =
            c.decimals == 0 ? std::uniform_int_distribution<int>(1, 4)(rng)
                            : std::uniform_real_distribution<double>(0.0004, 37.0)(rng);
      }
    }
    SimilarityDir d;
    // An empty table that gives the ratios run its field names; the counts run creates its own
    // copy under this name.
    d.make_table("matrix2", k, 7, 0, {});
    d.make_table(c.data, k, c.width, c.decimals, rows);
    const PassResult r = run_similarity_pass(*d.store, d.console, c.tables);
    const Reference ref = plain_pass(rows, k, c.width, c.decimals, c.cw, c.cd);

    ASSERT_FALSE(r.stopped);
    EXPECT_EQ(Texts{d.rows(c.tables.copy).back()}, ref.norm);
    EXPECT_EQ(d.rows(c.tables.coocc), ref.coocc);
    EXPECT_EQ(d.rows(c.tables.cosine), ref.cosine);
    // Compared as doubles without tolerance, so a change in the order of the additions can fail
    // here even when the tables still agree.
    EXPECT_EQ(r.mean_cosine.as_double(), ref.mean.as_double());
    EXPECT_EQ(r.mean_positive_cosine.as_double(), ref.mean_positive.as_double());
  }
}

}  // namespace
}  // namespace hl::testing
