#include "values/csv_cell.h"

#include <gtest/gtest.h>

#include <string>

namespace hl {
namespace {

TEST(CsvCell, QuotesFieldsThatHoldSeparators) {
  const struct {
    std::string text, want;
  } cases[] = {{"Network", "Network"}, {"", ""}, {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""}};
  for (const auto& c : cases) {
    std::string csv;
    append_csv_field(csv, c.text);
    EXPECT_EQ(csv, c.want);
  }
}

// A text cell that a spreadsheet would take for a formula gets an apostrophe in front; the
// apostrophe is part of the text, so a cell that needs quotes has it inside them.
TEST(CsvCell, TextCellsCannotStartAFormula) {
  const struct {
    std::string text, want;
  } cases[] = {
      {"network", "network"},
      {"=1+1", "'=1+1"},
      {"+44", "'+44"},
      {"-based", "'-based"},
      {"@SUM(A1:A2)", "'@SUM(A1:A2)"},
      {"\tcmd", "'\tcmd"},
      {"\rcmd", "\"'\rcmd\""},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"-2,5", "\"'-2,5\""},
      {"a=b", "a=b"},  // only the first character counts
      {"e-mail", "e-mail"},
      {"'quoted", "'quoted"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string csv = "x,";
    append_csv_cell(csv, c.text);
    EXPECT_EQ(csv, "x," + c.want) << c.text;
  }
}

// Each byte that needs quotes at every position of texts around the 16-byte blocks' edges,
// so that the block loop and the tail both see it; and a cell that holds one of them after
// a first block of plain text is quoted whole.
TEST(CsvCell, FindsAByteThatNeedsQuotesAtEveryPosition) {
  for (const char special : {'"', ',', '\r', '\n', '\t', 'x'}) {
    for (const size_t size : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{31}, size_t{33}}) {
      for (size_t at = 0; at < size; ++at) {
        std::string s(size, 'a');
        s[at] = special;
        SCOPED_TRACE(::testing::Message() << int(special) << " at " << at << " of " << size);
        EXPECT_EQ(needs_csv_quotes(s), special != '\t' && special != 'x');
      }
    }
  }
  EXPECT_FALSE(needs_csv_quotes(""));
  std::string csv;
  append_csv_cell(csv, std::string(20, 'a') + "\"b");
  EXPECT_EQ(csv, "\"" + std::string(20, 'a') + "\"\"b\"");
}

}  // namespace
}  // namespace hl
