/*
 * Exercises tables of fixed-width records kept in dbf files: the bytes written, moving between
 * rows, changing values, packing, copying, relations between tables, an active index, and tables
 * that describe the structure of others. Tests make tables through the fixture's store, mostly
 * with words(), and work on a Table reference while its handle stays open. Where a test compares
 * file bytes, it closes the handle first and then reads the file whole. The rule behind many
 * checks is that a position outside the rows becomes record number row count + 1, the end of
 * table, where values read blank and writes are ignored.
 */
#include "platform/store/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/store_fixture.h"
#include "platform/testing/store_test_util.h"
#include "platform/store/structure_table.h"
#include "platform/testing/test_host.h"
#include "platform/testing/test_text.h"
#include "values/text.h"

namespace hl {
namespace {

using testing::StoreFixture;
using testing::padded;
using testing::read_file;
using testing::TempDir;
using testing::TestEnv;
using testing::u16_at;
using testing::u32_at;

const std::vector<FieldDef> kWordFields = {{"WORD", FieldType::kCharacter, 40, 0},
                                           {"VARNAME", FieldType::kCharacter, 10, 0}};

class TableTest : public StoreFixture {
 protected:
  // The handles live here because words() returns a bare reference: it is good only until the
  // handle of that name is closed or replaced.
  std::map<std::string, TableHandle> held;  ///< the tables words() made, by name

  // A table of WORD rows, held open until closed by name (or another of that name).
  Table& words(const std::vector<std::string>& rows, const char* name = "words") {
    TableHandle& handle = held[name];
    handle = store.create(name, kWordFields);
    Table& t = *handle;
    for (size_t i = 0; i < rows.size(); ++i) {
      t.append_blank();
      t.put("WORD", rows[i]);
      // Numbers the rows from 1, so v3 still tells where a row came from after a pack. The
      // lower-case name finds VARNAME, since lookups ignore case.
      t.put("varname", "v" + std::to_string(i + 1));
    }
    return t;
  }

  // Walks the whole table and leaves it at end of table, so a test that needs a position must move
  // again afterwards. Trailing blanks are trimmed, but leading ones stay: a number stored as "  5"
  // comes back as "  5".
  std::vector<std::string> column(Table& t, int field) {
    std::vector<std::string> out;
    for (t.go_top(); !t.eof(); t.skip()) {
      std::string_view v = t.get(field);
      // The view points at the current row's value, so it is copied into a string before skip()
      // moves on.
      out.emplace_back(trim(v));
    }
    return out;
  }
};

TEST_F(TableTest, WrittenTableMatchesTheWorkedExampleByteForByte) {
  Table& t = words({"SOCIAL NETWORK", "CITATION", "Journal", "SCIENTOMETRIC"});
  t.go_to(3);
  t.mark_deleted();
  // Closing finishes the file; the comparison below needs the rows, the count in the header and
  // the end mark all written.
  held["words"].close();

  std::string want(32, '\0');
  // Numbers are stored low byte first: 4 rows, then a header of 0x61 = 97 bytes (32 + 2 * 32 + 1),
  // then a record of 0x33 = 51 bytes (flag 1 + 40 + 10).
  const unsigned char head[] = {0x03, 0x7D, 0x01, 0x1F, 0x04, 0, 0, 0, 0x61, 0, 0x33, 0};
  want.replace(0, sizeof head, reinterpret_cast<const char*>(head), sizeof head);
  want[29] = 0x01;  // code page 437
  // One 32-byte descriptor per field: the name filled up with zero bytes, the type letter at
  // offset 11 and the width at offset 16.
  for (auto [name, width] : {std::pair{"WORD", 40}, std::pair{"VARNAME", 10}}) {
    std::string d(32, '\0');
    d.replace(0, std::string(name).size(), name);
    d[11] = 'C';
    d[16] = char(width);
    want += d;
  }
  // 0x0D ends the field descriptors. The rows follow at once, and 0x1A closes the file.
  want += '\x0D';
  const char* rows[] = {"SOCIAL NETWORK", "CITATION", "Journal", "SCIENTOMETRIC"};
  // Index 2 is record 3, the one marked above, so its flag byte is "*" and the others have a
  // blank. In total 97 + 4 * 51 + 1 = 302 bytes.
  for (int i = 0; i < 4; ++i)
    want += (i == 2 ? "*" : " ") + padded(rows[i], 40) + padded("v" + std::to_string(i + 1), 10);
  want += '\x1A';
  EXPECT_EQ(file("words.dbf"), want);
  EXPECT_EQ(want.size(), 302u);
}

// A width above 255 does not fit the one width byte. A character field has no decimals, so that
// byte takes the high part: 999 = 0x03E7 gives 0xE7 at offset 16 and 0x03 at offset 17.
TEST_F(TableTest, WideCharacterFieldKeepsItsHighByteInTheDecimalsByte) {
  TableHandle t_table = store.create("hl", {{"hl", FieldType::kCharacter, 999, 0},
                                    {"nd", FieldType::kNumeric, 5, 0}});
  Table& t = *t_table;
  t.append_blank();
  t.put(1, std::string(999, 'x'));
  t.put(2, "   12");
  t_table.close();
  std::string bytes = file("hl.dbf");
  // Flag 1 + 999 + 5 = 1005 bytes per record.
  EXPECT_EQ(u16_at(bytes, 10), 1005u);
  // The explicit length 3 keeps the zero byte after the name in the comparison; a plain literal
  // would stop before it.
  EXPECT_EQ(bytes.substr(32, 3), std::string("HL\0", 3));
  EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 16]), 0xE7);
  EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 17]), 0x03);
  // The second descriptor starts at 32 + 32 = 64. For a numeric field offset 17 holds real
  // decimals, here 0, and must not be read as part of the width.
  EXPECT_EQ(static_cast<unsigned char>(bytes[64 + 16]), 5);
  EXPECT_EQ(static_cast<unsigned char>(bytes[64 + 17]), 0);

  TableHandle back = store.open("hl");
  ASSERT_TRUE(back);
  // Opening has to join the two bytes again: 3 * 256 + 231 = 999.
  EXPECT_EQ(back->field(1).width, 999);
  EXPECT_EQ(back->field(1).type, FieldType::kCharacter);
  EXPECT_EQ(back->field(2).name, "ND");
  EXPECT_EQ(back->get("HL"), std::string(999, 'x'));
  EXPECT_EQ(back->get("nd"), "   12");
}

TEST_F(TableTest, NamesAreStoredUpperCaseAndCutToTen) {
  TableHandle t_table = store.create("t", {{"rowmargin_long", FieldType::kNumeric, 8, 0},
                                   {"Tfidf", FieldType::kNumeric, 12, 6}});
  Table& t = *t_table;
  EXPECT_EQ(t.field_name(1), "ROWMARGIN_");
  EXPECT_EQ(t.field_name(2), "TFIDF");
  // Field numbers run from 1. Numbers outside the fields give an empty name, and an unknown name
  // gives number 0, so both lookups can be used as a test without an exception.
  EXPECT_EQ(t.field_name(3), "");
  EXPECT_EQ(t.field_name(0), "");
  EXPECT_EQ(t.field_number("tfidf"), 2);
  EXPECT_EQ(t.field_number("ROWMARGIN_"), 1);
  EXPECT_EQ(t.field_number("NONE"), 0);
  EXPECT_EQ(t.field(2).decimals, 6);
  EXPECT_EQ(t.name(), "t.dbf");
  // The dbf extension is added only to a name that has none.
  EXPECT_EQ(store.table_path("t"), dir.path() / "t.dbf");
  EXPECT_EQ(store.table_path("x.txt"), dir.path() / "x.txt");
}

// With three rows the end of table is record 4. Positions below 1 go there as well, so stepping
// back from the first row lands at the end and not on row 1.
TEST_F(TableTest, PositionsOutsideTheRowsAreEndOfTableWithBlankValues) {
  Table& t = words({"A", "B", "C"});
  struct Case {
    const char* what;
    std::function<void()> move;
    int64_t recno;
    bool eof;
  } cases[] = {
      {"go_to(0)", [&] { t.go_to(0); }, 4, true},
      {"go_to(4)", [&] { t.go_to(4); }, 4, true},
      {"go_to(-3)", [&] { t.go_to(-3); }, 4, true},
      {"go_to(2)", [&] { t.go_to(2); }, 2, false},
      {"skip past the end", [&] { t.go_to(3); t.skip(); }, 4, true},
      {"skip(-1) from the end", [&] { t.go_to(0); t.skip(-1); }, 3, false},
      {"skip before the first", [&] { t.go_top(); t.skip(-1); }, 4, true},
      {"go_bottom", [&] { t.go_bottom(); }, 3, false},
      {"skip(2)", [&] { t.go_top(); t.skip(2); }, 3, false},
  };
  // Each move sets its own starting point, so the cases do not depend on their order.
  for (const Case& c : cases) {
    c.move();
    EXPECT_EQ(t.recno(), c.recno) << c.what;
    EXPECT_EQ(t.eof(), c.eof) << c.what;
  }
  // At end of table there is no row to change: put() and mark_deleted() must do nothing, neither
  // adding a row nor touching the last one. The column and the flags are checked for that below.
  t.go_to(9);
  EXPECT_EQ(t.get("WORD"), std::string(40, ' '));
  EXPECT_FALSE(t.deleted());
  t.put("WORD", "IGNORED");
  t.mark_deleted();
  EXPECT_EQ(t.row_count(), 3);
  EXPECT_EQ(column(t, 1), (std::vector<std::string>{"A", "B", "C"}));
  for (t.go_top(); !t.eof(); t.skip()) EXPECT_FALSE(t.deleted());

  // Without rows the first and last row do not exist, so both moves go to the end, record 0 + 1 =
  // 1. A caller must therefore test eof() and not the record number.
  TableHandle empty_table = store.create("empty", kWordFields);
  Table& empty = *empty_table;
  for (auto move : {&Table::go_top, &Table::go_bottom}) {
    (empty.*move)();
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recno(), 1);
  }
}

TEST_F(TableTest, PutCutsOrPadsAndAppendMakesTheNewRowCurrent) {
  TableHandle t_table = store.create("t", kWordFields);
  Table& t = *t_table;
  t.append_blank();
  EXPECT_EQ(t.recno(), 1);
  EXPECT_EQ(t.get(1), std::string(40, ' '));
  t.put(2, "a much longer text");
  EXPECT_EQ(t.get(2), "a much lon");
  // The shorter value must blank out what is left of the longer one, hence the comparison with all
  // 10 characters.
  t.put(2, "ab");
  EXPECT_EQ(t.get("VARNAME"), padded("ab", 10));
  t.append_blank();
  EXPECT_EQ(t.recno(), 2);
  EXPECT_EQ(t.row_count(), 2);
  // Unlike field_number(), which answers 0, reading or writing a field that does not exist throws.
  // The table has two fields, so number 3 is the first one outside.
  EXPECT_THROW(t.get("NOPE"), std::out_of_range);
  EXPECT_THROW(t.put(3, "x"), std::out_of_range);
}

TEST_F(TableTest, ManyRowsStreamThroughTheBuffersAndSurviveReopening) {
  // 51-byte rows: well past one append buffer and one read-ahead window.
  const int rows = 50000;
  TableHandle t_table = store.create("big", kWordFields);
  Table& t = *t_table;
  for (int i = 1; i <= rows; ++i) {
    t.append_blank();
    t.put(1, "W" + std::to_string(i));
  }
  // Changes in place, far apart, both while open and written back at close.
  t.go_to(7);
  t.put(2, "seven");
  t.go_to(rows - 1);
  t.put(2, "late");
  // Reads the change back before the close, after a move to a distant row and back.
  t.go_to(7);
  EXPECT_EQ(t.get(2), padded("seven", 10));
  t_table.close();

  std::string bytes = file("big.dbf");
  EXPECT_EQ(u32_at(bytes, 4), unsigned(rows));
  // Header of 97 bytes, 50000 rows of 51 and the end mark: the changes in place must not make the
  // file longer.
  EXPECT_EQ(bytes.size(), 97u + 51u * rows + 1);
  EXPECT_EQ(bytes.back(), '\x1A');

  TableHandle back = store.open("big");
  ASSERT_TRUE(back);
  int n = 0;
  for (back->go_top(); !back->eof(); back->skip()) {
    ++n;
    // ASSERT stops at the first wrong row; EXPECT could report thousands of failures here.
    ASSERT_EQ(back->recno(), n);
    ASSERT_EQ(back->get(1), padded("W" + std::to_string(n), 40));
  }
  EXPECT_EQ(n, rows);
  back->go_to(rows - 1);
  EXPECT_EQ(back->get(2), padded("late", 10));
  back->go_to(7);
  EXPECT_EQ(back->get(2), padded("seven", 10));
  // Work on this many rows must have polled the host at least once.
  EXPECT_GT(host.polls, 0);
}

// Rows 1 and 3 stay, in their old order, and become rows 1 and 2. The v numbers written by words()
// show which rows survived.
TEST_F(TableTest, PackRemovesMarkedRowsAndRenumbers) {
  Table& t = words({"A", "B", "C", "D", "E"});
  for (int64_t r : {2, 4, 5}) {
    t.go_to(r);
    t.mark_deleted();
  }
  t.go_to(2);
  EXPECT_TRUE(t.deleted());
  t.pack();
  EXPECT_EQ(t.row_count(), 2);
  // The pack leaves the table on its first row, not on the row 2 that was current before it.
  EXPECT_EQ(t.recno(), 1);
  EXPECT_EQ(column(t, 1), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(column(t, 2), (std::vector<std::string>{"v1", "v3"}));
  held["words"].close();
  std::string bytes = file("words.dbf");
  EXPECT_EQ(u32_at(bytes, 4), 2u);
  // The file must also shrink, to 97 + 2 * 51 + 1 = 200 bytes, or old rows would lie behind the
  // end mark.
  EXPECT_EQ(bytes.size(), 97u + 2 * 51 + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  // The rows read before the rewrite are its progress.
  EXPECT_EQ(host.progress_fault("Packing words.dbf", 5), "");

  // Replaces the closed table of the same name, so t must not be used from here on.
  Table& all = words({"X", "Y"});
  // Without a condition evaluate() visits both rows; packing then leaves an empty table standing
  // at its end.
  all.evaluate([&] { all.mark_deleted(); });
  all.pack();
  EXPECT_EQ(all.row_count(), 0);
  EXPECT_TRUE(all.eof());
}

TEST_F(TableTest, EvaluateActsOnEveryRowWhereTheConditionHolds) {
  Table& t = words({"A", "", "B", ""});
  std::vector<int64_t> seen;
  // Action and condition take no arguments: evaluate() makes a row current before it calls them,
  // and they ask the table. Rows 2 and 4 are blank, and the table is left at end of table.
  t.evaluate([&] { seen.push_back(t.recno()); },
             [&] { return t.get(1) == std::string(40, ' '); });
  EXPECT_EQ(seen, (std::vector<int64_t>{2, 4}));
  EXPECT_TRUE(t.eof());
  int all = 0;
  t.evaluate([&] { ++all; });
  EXPECT_EQ(all, 4);
}

TEST_F(TableTest, CopyKeepsStructureOrderAndMarks) {
  Table& t = words({"A", "B", "C"});
  t.go_to(2);
  t.mark_deleted();
  t.append_blank();  // still in the append buffer when the copy starts
  t.put(1, "D");
  t.copy_to("copy");
  // The copy has to read the rows, yet the current row is still the appended row 4 afterwards.
  EXPECT_EQ(t.recno(), 4);
  TableHandle c = store.open("copy");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->field_count(), 2);
  EXPECT_EQ(c->field(1).width, 40);
  EXPECT_EQ(column(*c, 1), (std::vector<std::string>{"A", "B", "C", "D"}));
  c->go_to(2);
  EXPECT_TRUE(c->deleted());

  // A table without fields can be made and can hold a row, but copying it creates no file.
  TableHandle none_table = store.create("nofields", {});
  Table& none = *none_table;
  none.append_blank();
  none.copy_to("nocopy");
  EXPECT_FALSE(store.file_exists("nocopy.dbf"));
}

// Fields are matched by name without regard to case, and values are fitted to the target's width
// and decimals. OTHER has no target and is dropped; EXTRA has no source and stays blank.
TEST_F(TableTest, AppendFromFillsFieldsOfTheSameNameAndKeepsMarks) {
  TableHandle src_table = store.create("src", {{"WORD", FieldType::kCharacter, 40, 0},
                                       {"NUM", FieldType::kNumeric, 5, 0},
                                       {"RATIO", FieldType::kNumeric, 8, 3},
                                       {"OTHER", FieldType::kCharacter, 3, 0}});
  Table& src = *src_table;
  struct Row {
    const char* word;
    const char* num;
    const char* ratio;
  } rows[] = {{"SOCIAL NETWORK ANALYSIS", "   12", "   0.125"},
              {"CITATION", "  -12", "  -1.995"},
              {"BLANK", "     ", "        "},
              {"OVER", "*****", "9999.999"}};
  for (const Row& r : rows) {
    src.append_blank();
    src.put("WORD", r.word);
    src.put("NUM", r.num);
    src.put("RATIO", r.ratio);
    src.put("OTHER", "zzz");
  }
  src.go_to(2);
  src.mark_deleted();
  src_table.close();

  TableHandle dst_table = store.create("dst", {{"WORD", FieldType::kCharacter, 10, 0},
                                       {"num", FieldType::kNumeric, 8, 2},
                                       {"RATIO", FieldType::kNumeric, 7, 2},
                                       {"EXTRA", FieldType::kCharacter, 4, 0}});
  Table& dst = *dst_table;
  dst.append_blank();
  dst.put("WORD", "FIRST");
  dst.append_from("src");
  // One row was there already, so source row n becomes row n + 1, and the mark of source row 2
  // shows up on row 3.
  EXPECT_EQ(dst.row_count(), 5);
  EXPECT_EQ(column(dst, 1),
            (std::vector<std::string>{"FIRST", "SOCIAL NET", "CITATION", "BLANK", "OVER"}));
  struct Want {
    int64_t recno;
    const char* num;
    const char* ratio;
  } wants[] = {{2, "   12.00", "   0.13"},
               {3, "  -12.00", "  -2.00"},
               {4, "        ", "       "},
               {5, "    0.00", "*******"}};
  for (const Want& w : wants) {
    dst.go_to(w.recno);
    EXPECT_EQ(dst.get("NUM"), w.num) << w.recno;
    EXPECT_EQ(dst.get("RATIO"), w.ratio) << w.recno;
    EXPECT_EQ(dst.get("EXTRA"), "    ") << w.recno;
    EXPECT_EQ(dst.deleted(), w.recno == 3) << w.recno;
  }

  // With no field name in common nothing could be filled, so no rows are added, not even blank
  // ones.
  TableHandle unrelated_table = store.create("unrelated", {{"ZZZ", FieldType::kCharacter, 3, 0}});
  Table& unrelated = *unrelated_table;
  unrelated.append_from("src");
  EXPECT_EQ(unrelated.row_count(), 0);
}

// The tables have 3, 2 and 4 rows, so the tests of the end can tell whose count is used: b ends at
// 3 and c at 5.
TEST_F(TableTest, RelationsMoveAChainOfTablesToTheSameRecord) {
  Table& a = words({"A1", "A2", "A3"}, "a");
  Table& b = words({"B1", "B2"}, "b");
  Table& c = words({"C1", "C2", "C3", "C4"}, "c");
  a.set_relation(&b);
  b.set_relation(&c);
  a.go_to(2);
  EXPECT_EQ(b.recno(), 2);
  EXPECT_EQ(c.recno(), 2);
  EXPECT_EQ(c.get(1).substr(0, 2), "C2");
  a.go_bottom();  // row 3: past the end of b, and c follows b to its end
  EXPECT_TRUE(b.eof());
  EXPECT_EQ(b.recno(), 3);
  EXPECT_TRUE(c.eof());
  EXPECT_EQ(c.recno(), 5);
  a.skip();
  EXPECT_TRUE(b.eof());
  // A null child ends the relation: a goes to row 1, and b stays at its end.
  a.set_relation(nullptr);
  a.go_top();
  EXPECT_TRUE(b.eof());
  a.set_relation(&b);
  // Moves c away from row 1, so that a move still passed on from a through b would be noticed.
  c.go_to(3);
  held["b"].close();  // a closed child ends the relation of its parent
  a.go_top();      // a stale child would be moved here, after it was freed
  EXPECT_EQ(a.recno(), 1);
  EXPECT_EQ(c.recno(), 3);
  c.go_top();
  EXPECT_EQ(c.recno(), 1);
}

// Row 3 exists in the child but not in the parent. The child must follow the parent's end of table
// and not its record number 3, so it goes to its own end, 5 + 1 = 6.
TEST_F(TableTest, ChildOfARelationIsAtEndOfTableWhenItsParentIs) {
  Table& parent = words({"P1", "P2"}, "p");
  Table& child = words({"C1", "C2", "C3", "C4", "C5"}, "c");
  parent.set_relation(&child);
  parent.go_bottom();
  EXPECT_EQ(child.recno(), 2);
  struct Move {
    const char* what;
    void (*move)(Table&);
  } moves[] = {{"skip past the last row", [](Table& t) { t.go_bottom(); t.skip(); }},
               {"go to count + 1", [](Table& t) { t.go_to(3); }},
               {"go to 0", [](Table& t) { t.go_to(0); }}};
  for (const Move& m : moves) {
    m.move(parent);
    ASSERT_TRUE(parent.eof()) << m.what;
    EXPECT_TRUE(child.eof()) << m.what;
    EXPECT_EQ(child.recno(), 6) << m.what;
    EXPECT_EQ(child.get(1), std::string(40, ' ')) << m.what;
  }
}

// Rows added while an index is active stay in the walk, however they were added.
TEST_F(TableTest, RowsAppendedFromAnotherTableJoinTheKeyWalk) {
  words({"delta", "alpha"}, "more");
  held["more"].close();
  Table& t = words({"charlie", "bravo"});
  t.index_on_upper(1, "word.ntx");
  t.append_from("more");
  // The last row added is current, as after append_blank(): 2 + 2 = 4, a real row and not the end.
  EXPECT_EQ(t.recno(), 4);
  EXPECT_FALSE(t.eof());

  std::vector<int64_t> walked;
  t.evaluate([&] { walked.push_back(t.recno()); });
  // Sorted before the comparison, so the test demands that each row is met exactly once and leaves
  // the order of the visits open.
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST_F(TableTest, PutRunWritesNeighbouringFieldsInOneCopyAndStopsAtTheRecordEnd) {
  TableHandle cells_table = store.create("cells", {{"A", FieldType::kCharacter, 2, 0},
                                           {"B", FieldType::kNumeric, 3, 0},
                                           {"C", FieldType::kNumeric, 3, 0}});
  Table& cells = *cells_table;
  cells.append_blank();
  // The run starts at B: its first three characters fill B and the next three C, while A keeps its
  // blanks.
  cells.put_run(2, "  1  2");
  cells.append_blank();
  // A, B and C hold 2 + 3 + 3 = 8 characters, so "xy  3  4" is stored and "overflow" is dropped.
  cells.put_run(1, "xy  3  4overflow");
  cells.go_to(3);  // end-of-table: ignored
  cells.put_run(1, "zz");
  cells_table.close();

  TableHandle t = store.open("cells");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->row_count(), 2);
  EXPECT_EQ(t->get(1), "  ");
  EXPECT_EQ(t->get(2), "  1");
  EXPECT_EQ(t->get(3), "  2");
  t->skip();
  EXPECT_EQ(t->get(1), "xy");
  EXPECT_EQ(t->get(2), "  3");
  EXPECT_EQ(t->get(3), "  4");
  EXPECT_EQ(t->deleted(), false);
  // The file ends where the header says (no overflow written past the last record).
  EXPECT_EQ(file("cells.dbf").size(), 32u + 3 * 32 + 1 + 2 * 9 + 1);
}

// A structure table has one row per field of the table it describes. The test goes both ways, from
// such rows to a table and back, and makes a second table from the written rows to show that
// nothing is lost.
TEST_F(TableTest, StructureTablesDescribeAndRecreateTables) {
  TableHandle s_table = store.create_structure("wftemp1");
  Table& s = *s_table;
  EXPECT_EQ(s.field_count(), 4);
  struct RowText {
    const char* name;
    const char* type;
    const char* len;
    // Names and type letters may be in lower case, and blank decimals count as 0. The wide field
    // gives its width in two parts: 22 + 1 * 256 = 278.
    const char* dec;
  } rows[] = {{"hl", "c", "999", ""}, {"nd", "n", "  5", "  0"}, {"Ratio", "N", " 12", "  6"},
              {"wide", "C", " 22", "  1"}};
  for (const RowText& r : rows) {
    s.append_blank();
    s.put("FIELD_NAME", r.name);
    s.put("FIELD_TYPE", r.type);
    s.put("FIELD_LEN", r.len);
    s.put("FIELD_DEC", r.dec);
  }
  // The structure table stays open in its handle while a table is made from it.
  TableHandle t_table = store.create_from("title", "wftemp1");
  Table& t = *t_table;
  ASSERT_EQ(t.field_count(), 4);
  const FieldDef want[] = {{"HL", FieldType::kCharacter, 999, 0},
                           {"ND", FieldType::kNumeric, 5, 0},
                           {"RATIO", FieldType::kNumeric, 12, 6},
                           {"WIDE", FieldType::kCharacter, 278, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.field(i + 1).name, want[i].name);
    EXPECT_EQ(t.field(i + 1).type, want[i].type);
    EXPECT_EQ(t.field(i + 1).width, want[i].width) << want[i].name;
    EXPECT_EQ(t.field(i + 1).decimals, want[i].decimals) << want[i].name;
  }

  t.write_structure("temp");
  TableHandle back = store.open("temp");
  ASSERT_TRUE(back);
  EXPECT_EQ(column(*back, 1), (std::vector<std::string>{"HL", "ND", "RATIO", "WIDE"}));
  EXPECT_EQ(column(*back, 2), (std::vector<std::string>{"C", "N", "N", "C"}));
  // FIELD_LEN holds the low part of a character width and FIELD_DEC the high part: 999 = 3 * 256 +
  // 231 and 278 = 1 * 256 + 22. Numeric fields keep their plain width and decimals.
  EXPECT_EQ(column(*back, 3), (std::vector<std::string>{"231", "  5", " 12", " 22"}));
  EXPECT_EQ(column(*back, 4), (std::vector<std::string>{"  3", "  0", "  6", "  1"}));
  TableHandle again_table = store.create_from("again", "temp");
  Table& again = *again_table;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(again.field(i + 1).width, want[i].width);

  // A structure table without rows gives a table without fields. Writing the structure of that
  // table creates no file, as there is no field to describe.
  TableHandle empty_structure_table = store.create_structure("nothing");
  Table& empty_structure = *empty_structure_table;
  (void)empty_structure;
  empty_structure_table.close();
  TableHandle bare_table = store.create_from("bare", "nothing");
  Table& bare = *bare_table;
  EXPECT_EQ(bare.field_count(), 0);
  bare.write_structure("nostruct");
  EXPECT_FALSE(store.file_exists("nostruct.dbf"));
  bare_table.close();
  std::string bytes = file("bare.dbf");
  // Only the 32-byte header, the 0x0D that ends the empty field list, and the end mark. The record
  // length is 1, since the flag byte remains.
  EXPECT_EQ(bytes.size(), 34u);
  EXPECT_EQ(u16_at(bytes, 8), 33u);
  EXPECT_EQ(u16_at(bytes, 10), 1u);
  EXPECT_EQ(bytes[32], '\x0D');
}

// Numbers are set to the right, and one too wide becomes stars. Parsing ignores blanks around the
// number, stops at the decimal point and gives 0 for text without a number, so the stars for 1000
// read back as 0.
TEST(StructureNumbers, FormatAndParseSmallWholeNumbers) {
  EXPECT_EQ(format_whole_number(7, 3), "  7");
  EXPECT_EQ(format_whole_number(999, 3), "999");
  EXPECT_EQ(format_whole_number(1000, 3), "***");
  struct {
    const char* text;
    int value;
  } cases[] = {{"   ", 0}, {"", 0}, {" 12", 12}, {"12 ", 12}, {"***", 0}, {" -3", -3}, {"5.0", 5}};
  for (const auto& c : cases) EXPECT_EQ(parse_whole_number(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace hl
