/*
 * Runs the title steps on a store in a test directory and compares the resulting tables row by
 * row. prepare() follows the order of the run: word table, title tables, line-end copy, import
 * into hl, then the preparation that drops unwanted rows and fills title. column() reads one field
 * back from the rows. A test may call prepare() several times, since it writes text.txt and
 * creates the tables anew.
 */
#include "prep/title_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_host.h"
#include "prep/cleaning.h"
#include "prep/line_files.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_text.h"
#include "prep/word_list.h"
#include "values/text.h"

namespace hl {
namespace {

using testing::padded;
using testing::TestDir;
using namespace std::string_literals;

class TitleTables : public ::testing::Test {
 protected:
  TitleTables() : store_(dir_.path(), host_) {}

  /// The run's title steps on `text`: creation, copy and import of text.txt, preparation.
  int64_t prepare(const std::string& text) {
    dir_.write("text.txt", text);
    // Has to come before create_title_tables, which edits the rows left in wftemp1: it writes hl
    // over the row it opens on and appends nd.
    create_word_table(store_);
    create_title_tables(store_);
    normalise_line_ends(store_, "text.txt", "t.txt");
    TableHandle hl = store_.open("hl");
    EXPECT_TRUE(hl);
    if (hl) import_lines(*hl, dir_ / "t.txt");
    // prepare_titles opens hl itself, so the table must not be held here.
    hl.close();
    return prepare_titles(store_);
  }
  /// Field 1 of every row of a table.
  std::vector<std::string> column(std::string_view table, int field = 1) {
    std::vector<std::string> out;
    TableHandle t = store_.open(table);
    EXPECT_TRUE(t);
    if (!t) return out;
    for (t->go_top(); !t->eof(); t->skip()) {
      // Removed titles are marked first and packed away afterwards; a marked row found here would
      // mean the pack did not happen.
      EXPECT_FALSE(t->deleted());
      out.emplace_back(t->get(field));
    }
    t.close();
    return out;
  }

  TestDir dir_;
  TestHost host_;
  // Built from the directory and the host, so it stays below them in the class.
  Store store_;
};

TEST_F(TitleTables, CreationGivesTheStatedStructures) {
  create_word_table(store_);
  // A file already standing under the name, table or not, is replaced by the creation.
  dir_.write("title.dbf", "junk");
  create_title_tables(store_);

  TableHandle s = store_.open("wftemp1");
  ASSERT_TRUE(s);
  // wftemp1 served both creations: its rows for title were packed away and one row for hl was
  // added, which is what is left.
  ASSERT_EQ(s->row_count(), 1);
  EXPECT_EQ(s->get("FIELD_NAME"), "hl        ");
  EXPECT_EQ(s->get("FIELD_TYPE"), "c");
  EXPECT_EQ(s->get("FIELD_LEN"), "999");
  EXPECT_EQ(s->get("FIELD_DEC"), "   ");
  s.close();

  TableHandle title = store_.open("title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->row_count(), 0);
  ASSERT_EQ(title->field_count(), 3);
  EXPECT_EQ(title->field(1).name, "HL");
  EXPECT_EQ(title->field(1).type, FieldType::kCharacter);
  EXPECT_EQ(title->field(1).width, 999);
  // create_title_tables does not write this field; it comes from the structure row that
  // create_word_table left between hl and nd.
  EXPECT_EQ(title->field(2).name, "VARNAME");
  EXPECT_EQ(title->field(2).width, 10);
  EXPECT_EQ(title->field(3).name, "ND");
  EXPECT_EQ(title->field(3).type, FieldType::kNumeric);
  EXPECT_EQ(title->field(3).width, 5);
  EXPECT_EQ(title->field(3).decimals, 0);
  title.close();

  TableHandle hl = store_.open("hl");
  ASSERT_TRUE(hl);
  ASSERT_EQ(hl->field_count(), 1);
  EXPECT_EQ(hl->field(1).name, "HL");
  EXPECT_EQ(hl->field(1).width, 999);
  hl.close();

  // The width 999 stands in the header as length 231 and decimals 3.
  std::string header = dir_.read("hl.dbf").substr(32, 32);
  // The descriptor of the first field follows the 32-byte file header. The explicit length keeps
  // the NUL in the expected name.
  EXPECT_EQ(header.substr(0, 3), std::string("HL\0", 3));
  EXPECT_EQ(header[11], 'C');
  // One byte holds at most 255, so the width is split over two: 3 * 256 + 231 = 999.
  EXPECT_EQ(static_cast<unsigned char>(header[16]), 231);
  EXPECT_EQ(static_cast<unsigned char>(header[17]), 3);
}

TEST_F(TitleTables, WorkedExamples) {
  const std::string text =
      "Networks of scientists, and their co-authors.\n"
      "Women in open science\r\n"
      "En route: gardens\n"
      "Glass class\n"
      "X-ray analyses of classes\n"
      "Vitamin S and the lens\n"
      "Teen en route\n"
      "ASEN\n"
      "Caf\xc3\xa9 society\n"
      "A\tB test\n";
  EXPECT_EQ(prepare(text), 10);
  // Word endings are cut, so "Glass class" gives "GLA CLA ". Where a whole word goes, the spaces
  // on both sides stay: the lone S of "Vitamin S and" leaves two. An EN that opens the title is
  // kept, while the one inside "Teen en route" goes. The accented letter loses both its bytes,
  // giving CAF.
  const std::vector<std::string> expected = {
      "NETWORK OF SCIENTIST AND THEIR COAUTHOR ",
      "WOM IN OP SCIENCE ",
      "EN ROUTE GARDEN ",
      "GLA CLA ",
      "XRAY ANALYSE OF CLASSE ",
      "VITAMIN  AND THE L ",
      "TE  ROUTE ",
      "AS ",
      "CAF SOCIETY ",
      "A B TEST ",
  };
  std::vector<std::string> titles = column("title");
  ASSERT_EQ(titles.size(), expected.size());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(titles[i], padded(expected[i], 999)) << "row " << i + 1;
  }
  std::vector<std::string> hl = column("hl");
  ASSERT_EQ(hl.size(), 10u);
  // hl keeps the title as read, apart from tabs turned into spaces; the normalised text goes to
  // title.
  EXPECT_EQ(hl[0], padded("Networks of scientists, and their co-authors.", 999));
  EXPECT_EQ(hl[9], padded("A B test", 999));
  for (const std::string& v : column("title", 2)) EXPECT_EQ(v, std::string(10, ' '));
  // prepare_titles puts the first field only, so the number stays blank and does not read as 0.
  for (const std::string& v : column("title", 3)) EXPECT_EQ(v, std::string(5, ' '));
}

// The form feed's literal is split in two because the f after \x0c would be taken as one more hex
// digit.
TEST_F(TitleTables, BlankAndControlLedTitlesGoWithoutGaps) {
  const std::string text =
      "first\n"
      " \t \t\n"
      "\n"
      "\x0c" "form feed text\n"
      "   indented title\n"
      "\x01start\n"
      "\tafter a tab\n"
      "last\n";
  // Four of eight lines are kept. Tabs become spaces before the check, so the line that starts
  // with a tab passes as " after a tab", while the line of spaces and tabs is trimmed to nothing.
  // The form feed and the \x01 sort below a space and drop their titles.
  EXPECT_EQ(prepare(text), 4);
  EXPECT_EQ(column("hl"), (std::vector<std::string>{
                              padded("first", 999), padded("   indented title", 999),
                              padded(" after a tab", 999), padded("last", 999)}));
  EXPECT_EQ(column("title"), (std::vector<std::string>{
                                 padded("FIRST ", 999), padded("   INDENTED TITLE ", 999),
                                 padded(" AFTER A TAB ", 999), padded("LAST ", 999)}));
}

TEST_F(TitleTables, ReportsProgressOverEveryRowOfHlBeforeThePack) {
  EXPECT_EQ(prepare("first\n\nsecond\n \nthird\n"), 3);
  // The total is taken before the pack and a row is reported before it is judged, so the two blank
  // lines count: 5 reports for 3 titles.
  EXPECT_EQ(host_.progress_fault("Preparing titles", 5), "");
  EXPECT_EQ(std::count_if(host_.progress_reports.begin(), host_.progress_reports.end(),
                          [](const auto& r) { return r.stage == "Preparing titles"; }),
            5);
}

TEST_F(TitleTables, LongTitles) {
  const std::string full(999, 'T');
  const std::string with_s = std::string(998, 'U') + "S";
  // The lines fill or exceed the field of 999. In the second the S in the last place still goes as
  // a word ending, leaving 998 letters. The third has 1501 characters and is cut to 999, so its S
  // is not there to be removed.
  EXPECT_EQ(prepare(full + "\n" + with_s + "\n" + std::string(1500, 'V') + "S\n"), 3);
  EXPECT_EQ(column("title"), (std::vector<std::string>{full, padded(std::string(998, 'U'), 999),
                                                       std::string(999, 'V')}));
}

TEST_F(TitleTables, InputsWithoutTitles) {
  EXPECT_EQ(prepare(""), 0);
  EXPECT_TRUE(column("hl").empty());
  EXPECT_TRUE(column("title").empty());
  EXPECT_EQ(prepare("\n  \n\t\n\r\n"), 0);
  EXPECT_EQ(prepare(std::string(5000, '\r')), 0);  // one row: begins with a CR
  // No text.txt at all is no empty input: the open error, and the copy is not made.
  std::filesystem::remove(dir_ / "text.txt");
  // The copy made by the earlier calls goes too; otherwise the last check could not tell an old
  // copy from a new one.
  std::filesystem::remove(dir_ / "t.txt");
  create_title_tables(store_);
  // A missing text file ends the run here, whereas a table that cannot be opened lets
  // import_copy_into return false.
  EXPECT_THROW(normalise_line_ends(store_, "text.txt", "t.txt"), RunQuit);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].kind, ErrorKind::kOpen);
  EXPECT_EQ(host_.errors[0].operation, "text.txt");
  EXPECT_FALSE(dir_.exists("t.txt"));
}

TEST_F(TitleTables, BadInputGivesValidTables) {
  std::string binary;
  // The product is unsigned and wraps, so the bytes look random but are the same in every run.
  for (int i = 0; i < 300000; ++i) binary += static_cast<char>((i * 2654435761u >> 7) % 256);
  int64_t count = prepare(binary);
  std::vector<std::string> hl = column("hl");
  std::vector<std::string> title = column("title");
  EXPECT_EQ(static_cast<std::size_t>(count), hl.size());
  ASSERT_EQ(hl.size(), title.size());
  for (std::size_t i = 0; i < hl.size(); ++i) {
    EXPECT_EQ(hl[i].find('\t'), std::string::npos);
    // The same condition by which tidy_title keeps a title, now checked on the packed rows.
    EXPECT_FALSE(prefix_less(trim(hl[i]), " "));
    // Row i of both tables is the same title, because a row is either marked in hl or copied to
    // title in the same pass.
    EXPECT_EQ(title[i], padded(normalise_title(hl[i]), 999));
  }

  // The s suffix makes a string that keeps its NULs; a plain literal would end at the first.
  // "a\0b" comes out as AB, and a line of one NUL is no title.
  EXPECT_EQ(prepare("a\0b\nc\0\n\0\n"s), 2);
  EXPECT_EQ(column("title"), (std::vector<std::string>{padded("AB ", 999), padded("C ", 999)}));

  // A line of 20 MiB without a line end is still one title, cut to the field.
  EXPECT_EQ(prepare(std::string(20 * 1024 * 1024, 'n')), 1);
  EXPECT_EQ(column("title"), std::vector<std::string>{std::string(999, 'N')});
}

TEST_F(TitleTables, SharedTitleFilesKeepEveryLine) {
  const std::filesystem::path file = std::filesystem::path(HL_SHARED_DATA_DIR) / "titles-small.txt";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "shared data not found at " << file;
  // Binary mode hands the line ends over as they stand in the file, so normalise_line_ends does
  // the work.
  std::ifstream in(file, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  EXPECT_EQ(prepare(contents.str()), 778);
  std::vector<std::string> title = column("title");
  ASSERT_EQ(title.size(), 778u);
  // The rows come back padded to 999, so the space has to be in the allowed set.
  for (const std::string& t : title) EXPECT_EQ(t.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 #&@"), std::string::npos);
}

}  // namespace
}  // namespace hl
