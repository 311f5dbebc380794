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

}  // namespace
}  // namespace hl
