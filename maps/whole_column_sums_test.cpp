#include "maps/whole_column_sums.h"

#include <gtest/gtest.h>

#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"
#include "similarity/column_sums.h"

namespace hl::testing {
namespace {

class WholeColumnSums : public ::testing::Test {
 protected:
  // A table of three N(`width`, `decimals`) fields, one row per entry of `rows` (each the
  // three cells' texts side by side).
  Table& make(const std::vector<std::string>& rows, int width = 3, int decimals = 0) {
    std::vector<FieldDef> fields;
    for (const char* name : {"V1", "V2", "V3"}) fields.push_back({name, FieldType::kNumeric, width, decimals});
    table.close();  // the table of that name, before it is made anew
    table = store.create("matrix", fields);
    Table& t = *table;
    for (const std::string& row : rows) {
      t.append_blank();
      t.put_run(1, row);
    }
    return t;
  }
  std::vector<int64_t> general_sums(Table& t) {
    std::vector<int64_t> sums;
    for (const Number& n : column_sums(t, t.row_count())) sums.push_back(n.integer);
    return sums;
  }
  TestDir dir;
  TestHost host;
  Store store{dir.path(), host};
  TableHandle table;  ///< what make() made, open until the test ends
  ~WholeColumnSums() noexcept override = default;
};

TEST_F(WholeColumnSums, SumRightAlignedCountsAsTheGeneralReadingDoes) {
  Table& t = make({"  1 12  0", "    99   ", "  0  0  0", "         ", "999  0 10"});
  const std::optional<std::vector<int64_t>> sums = whole_column_sums(t);
  ASSERT_TRUE(sums.has_value());
  EXPECT_EQ(*sums, (std::vector<int64_t>{1000, 111, 10}));
  EXPECT_EQ(*sums, general_sums(t));
}

TEST_F(WholeColumnSums, ManyRowsOfTheLargestDigits) {
  // 9 at every place of 20,000 rows: past the rows that the narrow counters hold.
  Table& t = make(std::vector<std::string>(20000, "999  9 99"));
  const std::optional<std::vector<int64_t>> sums = whole_column_sums(t);
  ASSERT_TRUE(sums.has_value());
  EXPECT_EQ(*sums, (std::vector<int64_t>{999 * 20000, 9 * 20000, 99 * 20000}));
}

TEST_F(WholeColumnSums, LeavesOtherCellsToTheGeneralReading) {
  const struct {
    const char* row;
    const char* why;
  } cases[] = {
      {"1    2  3", "a left-aligned number"},
      {"1 2  2  3", "digits apart"},
      {" -1  2  3", "a sign"},
      {"  +  2  3", "a plus sign"},
      {"***  2  3", "asterisks"},
      {" 1.  2  3", "a point"},
      {" \x31\xB9  2  3", "a byte past ASCII"},
  };
  for (const auto& c : cases) {
    Table& t = make({"  1  1  1", c.row});
    EXPECT_FALSE(whole_column_sums(t).has_value()) << c.why;
  }
  EXPECT_FALSE(whole_column_sums(make({"  1.0  1.0  1.0"}, 5, 1)).has_value()) << "decimals";
  EXPECT_FALSE(whole_column_sums(make({}, 10)).has_value()) << "too wide";
  const std::optional<std::vector<int64_t>> none = whole_column_sums(make({}));
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, (std::vector<int64_t>{0, 0, 0}));
}

}  // namespace
}  // namespace hl::testing
