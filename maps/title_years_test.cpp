#include "maps/title_years.h"

#include <gtest/gtest.h>

#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

TEST(YearCounts, MeanAndQuartilesBetweenOrderStatistics) {
  // Word 0: 2001, 2002, 2002, 2010 — numpy: q1 2001.75, median 2002, q3 2004.
  // Word 1: one title of 2005. Word 2: none.
  const std::vector<int> years = {2001, 2002, 2002, 2010, 2005, 0};
  YearCounts counts(3, years);
  for (int y : {2001, 2002, 2002, 2010}) counts.add(0, y);
  counts.add(1, 2005);
  counts.add(2, 0);  // a title without a year counts for nothing
  const std::vector<WordYears> s = counts.summary();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].titles, 4);
  // The four years add up to 8015, so the mean is 2003.75.
  EXPECT_DOUBLE_EQ(s[0].mean, 8015.0 / 4);
  // With four values the quartile lies at position 0.25 × 3 = 0.75, between 2001 and 2002.
  EXPECT_DOUBLE_EQ(s[0].q1, 2001.75);
  EXPECT_DOUBLE_EQ(s[0].median, 2002);
  // Position 2.25 lies a quarter of the way from 2002 to 2010: 2002 + 0.25 × 8 = 2004.
  EXPECT_DOUBLE_EQ(s[0].q3, 2004);
  EXPECT_EQ(s[1].titles, 1);
  EXPECT_DOUBLE_EQ(s[1].q1, 2005);
  EXPECT_DOUBLE_EQ(s[1].q3, 2005);
  EXPECT_EQ(s[2].titles, 0);
  EXPECT_TRUE(YearCounts(2, {0, 0}).summary().empty());  // no title has a year
}

class TitleYearsFiles : public ::testing::Test {
 protected:
  std::vector<int> read() {
    Store store(dir_.path(), host_);
    return read_title_years(store);
  }
  testing::TestDir dir_;
  TestHost host_;
};

TEST_F(TitleYearsFiles, RecordsCsvByItsLineAndYearColumnsQuotedLineEndsAndAll) {
  // Record 3 stands before record 2, so years must be placed by the line column, not by file
  // order.
  dir_.write("records.csv",
             "line,file,format,record,id,year,title\r\n"
             "1,a.ris,ris,1,10.1/x,2019,\"Plain, with a comma\"\r\n"
             "3,a.ris,ris,3,,\"2021\",\"A \"\"quoted\"\" title\nover two lines\"\r\n"
             "2,b.bib,bibtex,1,,,No year\r\n"
             "4,b.bib,bibtex,2,,20x1,Bad year\n");
  dir_.write("years.txt", "1999\n1999\n1999\n1999\n");  // records.csv comes first
  EXPECT_EQ(read(), (std::vector<int>{2019, 0, 2021, 0}));
}

// Each line of text.txt has a record, so no line lies past the count of records: such a
// line names no title and gets no year, and nothing is sized by it.
TEST_F(TitleYearsFiles, ALinePastTheRecordsNamesNoTitle) {
  dir_.write("records.csv",
             "line,file,format,record,id,year,title\n"
             "1,a.ris,ris,1,,2019,First\n"
             "1099511627776,a.ris,ris,2,,2020,Line 2^40\n"
             "3,a.ris,ris,3,,2021,Third\n"
             "4,a.ris,ris,4,,2022,Fourth\n"
             "9,a.ris,ris,5,,2023,Past the five records\n");
  EXPECT_EQ(read(), (std::vector<int>{2019, 0, 2021, 2022}));
}

TEST_F(TitleYearsFiles, YearsTxtAlignedWithTheTitlesOrNothing) {
  EXPECT_TRUE(read().empty());
  dir_.write("years.txt", "2001\r\n\r\n 2003 \nabout 2004\n999\n");
  // The blank line, the text and 999, which is below 1000, each keep their place as 0.
  EXPECT_EQ(read(), (std::vector<int>{2001, 0, 2003, 0, 0}));
}

}  // namespace
}  // namespace hl
