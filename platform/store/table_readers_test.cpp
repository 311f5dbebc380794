// Tables and indexes written by the store, read back by independent readers: dbfread,
// Perl XBase (dbf_dump, index_dump) and GDAL (ogrinfo). A test skips when its reader is
// not installed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/store_fixture.h"
#include "platform/testing/store_test_util.h"
#include "platform/store/table.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

using testing::StoreFixture;
using testing::TempDir;
using testing::write_file;

// The same interpreter is asked for the module and later runs the script, so a dbfread installed
// for another Python does not count.
constexpr const char* kPython = "/usr/bin/python3";

// The status stays -1 when the command could not be started; otherwise it is what pclose()
// returns, where 0 means the command ended with exit code 0.
struct Output {
  std::string text;
  int status = -1;
};

// Runs a shell command line and collects its standard output. Error output is thrown away, so a
// reader's warnings cannot mix with the lines compared.
Output run(const std::string& command) {
  Output out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
  // pclose() waits for the command to end, which is why the status is known only here, after the
  // output has been read to its end.
  out.status = pclose(pipe);
  return out;
}

bool executable(const char* path) { return access(path, X_OK) == 0; }
bool have_dbfread() {
  // The interpreter is started only when it exists; a failed import makes it exit with a nonzero
  // status.
  return executable(kPython) && run(std::string(kPython) + " -c 'import dbfread'").status == 0;
}

// A newline at the end of the text adds no empty last line, and empty text gives no lines, so the
// sizes compared in the tests are counts of printed lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// What dbfread sees: header values, fields, and rows (live first, then deleted) with
// None for a missing number; wide tables give a summary of their values instead.
constexpr const char* kDbfreadScript = R"(import sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True)
h = t.header
print("records", h.numrecords, "header", h.headerlen, "record", h.recordlen,
      "language", h.language_driver, "version", h.dbversion)
for f in t.fields: print("field", f.name, f.type, f.length, f.decimal_count)
print("live", len(t.records), "deleted", len(t.deleted))
def show(v): return "None" if v is None else str(v)
if len(t.fields) <= 8:
  for r in t.records: print("row", "|".join(show(v) for v in r.values()))
  for r in t.deleted: print("deleted", "|".join(show(v) for v in r.values()))
else:
  values = [v for r in t.records for v in r.values()]
  print("values", len(values), "sum", round(sum(v or 0 for v in values), 6),
        "none", sum(v is None for v in values))
)";

struct Reader {
  std::string dbfread;
  std::string dbf_dump_info;
  std::string dbf_dump_rows;
  std::string ogr_summary;
  std::string ogr_rows;
};

// Each make_ helper closes its tables before it returns: the rows and the header are then flushed,
// and the tables' locks are gone, when another program opens the files.
class TableReadersTest : public StoreFixture {
 protected:
  std::string path(const std::string& file) { return (dir.path() / file).string(); }

  std::string dbfread(const std::string& file) {
    // The script is written beside the tables, into the test's own directory, on each call.
    write_file(dir.path() / "read.py", kDbfreadScript);
    Output out = run(std::string(kPython) + " " + path("read.py") + " " + path(file));
    EXPECT_EQ(out.status, 0) << file;
    return out.text;
  }
  // dbf_dump's field table as "NAME TYPE LEN DEC" lines, and its record count line.
  std::vector<std::string> dbf_dump_info(const std::string& file) {
    Output out = run("dbf_dump --info " + path(file));
    EXPECT_EQ(out.status, 0) << file;
    std::vector<std::string> info;
    for (const std::string& line : lines(out.text)) {
      // rfind() with position 0 can match only at the start of the line, so this is a prefix test.
      // Other header lines that the tool prints are left out.
      if (line.rfind("Num of records:", 0) == 0 || line.rfind("Record length:", 0) == 0) {
        info.push_back(line);
      } else if (!line.empty() && isdigit(static_cast<unsigned char>(line[0]))) {
        // The first word is the field's number. It is read only to get past it, so field 1 of
        // hl.dbf becomes "HL C 999 0".
        std::istringstream words(line);
        std::string number, name, type, len, dec;
        words >> number >> name >> type >> len >> dec;
        info.push_back(name + " " + type + " " + len + " " + dec);
      }
    }
    return info;
  }
  std::vector<std::string> dbf_dump_rows(const std::string& file) {
    // A missing value is printed as NULL, which keeps it apart from an empty text.
    Output out = run("dbf_dump --undef NULL " + path(file));
    EXPECT_EQ(out.status, 0) << file;
    return lines(out.text);
  }
  // ogrinfo's field lines and feature count.
  std::vector<std::string> ogr_summary(const std::string& file) {
    // Opens read-only and prints the summary of all layers without their rows.
    Output out = run("ogrinfo -ro -so -al " + path(file));
    EXPECT_EQ(out.status, 0) << file;
    std::vector<std::string> summary;
    for (const std::string& line : lines(out.text)) {
      // Keeps the count and the field lines and drops the rest of the summary. Integer is matched
      // without its bracket, so a field reported as Integer64 would be kept as well and show up in
      // the comparison.
      if (line.rfind("Feature Count:", 0) == 0 || line.find(": String (") != std::string::npos ||
          line.find(": Real (") != std::string::npos || line.find(": Integer") != std::string::npos)
        summary.push_back(line);
    }
    return summary;
  }
  std::vector<std::string> ogr_values(const std::string& file) {
    // Without the summary option the rows are listed too. The text encoding is named outright, so
    // the result does not rest on GDAL's own choice.
    Output out = run("ogrinfo -ro -al -oo ENCODING=CP437 " + path(file));
    EXPECT_EQ(out.status, 0) << file;
    std::vector<std::string> values;
    // A value line is indented by two spaces and has ") = " between type and value, as in "A
    // (Integer) = 7"; the indent is cut off.
    for (const std::string& line : lines(out.text))
      if (line.rfind("  ", 0) == 0 && line.find(") = ") != std::string::npos) values.push_back(line.substr(2));
    return values;
  }

  // One wide text field and a number. The long title takes 993 of the 999 bytes and ends in END,
  // so a reader that cuts wide fields short is noticed. The numbers cover a plain, a blank, a
  // starred and a negative cell. Names are given in lower case and read back in upper case.
  void make_wide_title_table() {
    TableHandle t_table = store.create("hl", {{"hl", FieldType::kCharacter, 999, 0},
                                      {"nd", FieldType::kNumeric, 5, 0}});
    Table& t = *t_table;
    const std::pair<std::string, const char*> rows[] = {
        {std::string(990, 'T') + "END", "   12"}, {"BLANK NUMBER", "     "},
        {"STARS", "*****"}, {"NEGATIVE", "  -34"}};
    for (const auto& [title, number] : rows) {
      t.append_blank();
      t.put(1, title);
      t.put(2, number);
    }
    // Appending left row 4 current, so the row to mark has to be made current first.
    t.go_to(3);
    t.mark_deleted();
    t_table.close();
  }
  // Row 2 has blank numbers and row 3 has stars, which dBASE writes for a number too wide for its
  // field; the readers are expected to report both as missing. Row 4 is marked, so its negative
  // values appear only where a reader lists deleted rows.
  void make_numbers_table() {
    TableHandle t_table = store.create("nums", {{"a", FieldType::kNumeric, 5, 0},
                                        {"b", FieldType::kNumeric, 12, 6},
                                        {"w", FieldType::kCharacter, 10, 0}});
    Table& t = *t_table;
    const char* rows[][3] = {{"    7", "    0.500000", "x"},
                             {"     ", "            ", "blank"},
                             {"*****", "************", "stars"},
                             {"-1234", "   -0.250000", "deleted"}};
    for (const auto& row : rows) {
      t.append_blank();
      // The array counts from 0, the table's fields from 1.
      for (int f = 0; f < 3; ++f) t.put(f + 1, row[f]);
    }
    t.go_to(4);
    t.mark_deleted();
    t_table.close();
  }
  // A table as wide as 1025 numbers: the record is 1025 * 12 + 1 = 12301 bytes, and the header 32
  // + 1025 * 32 + 1 = 32833. That is above 32767, so a reader that took the header's 16-bit length
  // as signed would fail on it.
  void make_contingency_table(int rows) {
    std::vector<FieldDef> fields;
    for (int i = 1; i <= 1025; ++i) fields.push_back({"V" + std::to_string(i), FieldType::kNumeric, 12, 6});
    TableHandle t_table = store.create("chisq", fields);
    Table& t = *t_table;
    for (int r = 0; r < rows; ++r) {
      t.append_blank();
      for (int f = 1; f <= 1025; ++f) t.put(f, "    0.250000");
    }
    t_table.close();
  }
  // The two smallest shapes: fields without a row, and a row without fields. A record of the
  // second is its deletion flag alone, 1 byte, behind a header of 32 + 1 = 33 bytes.
  void make_empty_tables() {
    TableHandle norows = store.create("norows", {{"word", FieldType::kCharacter, 40, 0}});
    TableHandle nofields = store.create("nofields", {});
    nofields->append_blank();
    norows.close();
    nofields.close();
  }
};

TEST_F(TableReadersTest, DbfreadSeesTheSameFieldsRowsAndMarks) {
  if (!have_dbfread()) GTEST_SKIP() << "dbfread for /usr/bin/python3 is not installed";
  make_wide_title_table();
  make_numbers_table();
  make_contingency_table(20);
  make_empty_tables();
  // The header length is 32 bytes, 32 for each field and 1 to end the list: 97 for two fields, 129
  // for three. The record length is the field widths plus the flag: 1 + 5 + 12 + 10 = 28 for
  // nums.dbf. Starred cells come back as None, just like blank ones.
  struct Case {
    const char* file;
    std::string want;
  } cases[] = {
      {"hl.dbf", "records 4 header 97 record 1005 language 1 version 3\n"
                 "field HL C 999 0\nfield ND N 5 0\nlive 3 deleted 1\n"
                 "row " + std::string(990, 'T') + "END|12\nrow BLANK NUMBER|None\n"
                 "row NEGATIVE|-34\ndeleted STARS|None\n"},
      {"nums.dbf", "records 4 header 129 record 28 language 1 version 3\n"
                   "field A N 5 0\nfield B N 12 6\nfield W C 10 0\nlive 3 deleted 1\n"
                   "row 7|0.5|x\nrow None|None|blank\nrow None|None|stars\n"
                   "deleted -1234|-0.25|deleted\n"},
      {"norows.dbf", "records 0 header 65 record 41 language 1 version 3\n"
                     "field WORD C 40 0\nlive 0 deleted 0\n"},
      {"nofields.dbf", "records 1 header 33 record 1 language 1 version 3\nlive 1 deleted 0\n"
                       "row \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(dbfread(c.file), c.want) << c.file;

  std::vector<std::string> wide = lines(dbfread("chisq.dbf"));
  ASSERT_EQ(wide.size(), 1025u + 3);
  EXPECT_EQ(wide[0], "records 20 header 32833 record 12301 language 1 version 3");
  EXPECT_EQ(wide[1], "field V1 N 12 6");
  EXPECT_EQ(wide[1025], "field V1025 N 12 6");
  // 20 rows of 1025 cells are 20500 values, and 20500 * 0.25 = 5125; a cell read from a shifted
  // position would change the sum or the count of None.
  EXPECT_EQ(wide[1027], "values 20500 sum 5125.0 none 0");
}

TEST_F(TableReadersTest, PerlXBaseSeesTheSameFieldsAndLiveRows) {
  if (!executable("/usr/bin/dbf_dump")) GTEST_SKIP() << "dbf_dump (Perl XBase) is not installed";
  make_wide_title_table();
  make_numbers_table();
  make_contingency_table(5);
  make_empty_tables();
  EXPECT_EQ(dbf_dump_info("hl.dbf"), (std::vector<std::string>{
                                         "Num of records:\t4", "Record length:\t1005",
                                         "HL C 999 0", "ND N 5 0"}));
  // The marked row STARS is absent here, although the record count above includes it.
  EXPECT_EQ(dbf_dump_rows("hl.dbf"),
            (std::vector<std::string>{std::string(990, 'T') + "END:12", "BLANK NUMBER:NULL",
                                      "NEGATIVE:-34"}));
  EXPECT_EQ(dbf_dump_rows("nums.dbf"),
            (std::vector<std::string>{"7:0.5:x", "NULL:NULL:blank", "NULL:NULL:stars"}));
  EXPECT_EQ(dbf_dump_info("norows.dbf"),
            (std::vector<std::string>{"Num of records:\t0", "Record length:\t41", "WORD C 40 0"}));
  EXPECT_TRUE(dbf_dump_rows("norows.dbf").empty());
  EXPECT_EQ(dbf_dump_info("nofields.dbf"),
            (std::vector<std::string>{"Num of records:\t1", "Record length:\t1"}));

  std::vector<std::string> wide = dbf_dump_info("chisq.dbf");
  // Two lines for the counts come before the 1025 fields.
  ASSERT_EQ(wide.size(), 1025u + 2);
  EXPECT_EQ(wide[1], "Record length:\t12301");
  EXPECT_EQ(wide.back(), "V1025 N 12 6");
  std::vector<std::string> rows = dbf_dump_rows("chisq.dbf");
  ASSERT_EQ(rows.size(), 5u);
  // 1025 values on a line have 1024 colons between them.
  EXPECT_EQ(std::count(rows[4].begin(), rows[4].end(), ':'), 1024);
  EXPECT_EQ(rows[4].substr(0, 9), "0.25:0.25");
}

TEST_F(TableReadersTest, GdalSeesTheSameFieldsAndRowsOfNarrowTables) {
  if (!executable("/usr/bin/ogrinfo")) GTEST_SKIP() << "ogrinfo (GDAL) is not installed";
  make_numbers_table();
  make_contingency_table(3);
  make_empty_tables();
  // The feature count takes in the marked row, while the listing below leaves it out. The decimals
  // decide the type: width 5 without decimals is an Integer, 12 with 6 a Real.
  EXPECT_EQ(ogr_summary("nums.dbf"),
            (std::vector<std::string>{"Feature Count: 4", "A: Integer (5.0)", "B: Real (12.6)",
                                      "W: String (10.0)"}));
  EXPECT_EQ(ogr_values("nums.dbf"),
            (std::vector<std::string>{"A (Integer) = 7", "B (Real) = 0.500000", "W (String) = x",
                                      "A (Integer) = (null)", "B (Real) = (null)",
                                      "W (String) = blank", "A (Integer) = (null)",
                                      "B (Real) = (null)", "W (String) = stars"}))
      << "deleted rows are not listed";
  EXPECT_EQ(ogr_summary("norows.dbf"),
            (std::vector<std::string>{"Feature Count: 0", "WORD: String (40.0)"}));
  // The one row is still counted although there is no field to show.
  EXPECT_EQ(ogr_summary("nofields.dbf"), (std::vector<std::string>{"Feature Count: 1"}));
  std::vector<std::string> wide = ogr_summary("chisq.dbf");
  ASSERT_EQ(wide.size(), 1025u + 1);
  EXPECT_EQ(wide[0], "Feature Count: 3");
  EXPECT_EQ(wide[1025], "V1025: Real (12.6)");
}

TEST_F(TableReadersTest, IndexDumpWalksTheIndexInKeyOrder) {
  if (!executable("/usr/bin/index_dump")) GTEST_SKIP() << "index_dump (Perl XBase) is not installed";
  // From an empty index up to sizes that need many pages: an NTX page is 1024 bytes, and 300 keys
  // of 40 bytes alone take 12000.
  for (int rows : {0, 4, 300, 1024}) {
    // Each round creates the table anew under the same name, replacing the one before.
    TableHandle t_table = store.create("words", {{"word", FieldType::kCharacter, 40, 0},
                                         {"varname", FieldType::kCharacter, 10, 0}});
    Table& t = *t_table;
    std::vector<std::pair<std::string, int>> want;
    for (int r = 1; r <= rows; ++r) {
      // Mixed case; records 1, 150 and 275 (and others) share keys.
      std::string word = (r % 2 ? "Word" : "WORD") + std::to_string((r - 1) % 149);
      t.append_blank();
      t.put(1, word);
      // A marked row keeps its key in the index until a pack, so it is added to `want` like the
      // others.
      if (r % 10 == 0) t.mark_deleted();
      // The expected key is built the way the index does it: upper case and the full width of the
      // field. Records 1 and 150 hold "Word0" and "WORD0" and so get one key, WORD0.
      for (char& c : word) c = char(toupper(static_cast<unsigned char>(c)));
      word.resize(40, ' ');
      want.emplace_back(word, r);
    }
    // Pairs sort by key and then by record number, which is the index's rule for equal keys: WORD0
    // lists record 1 before 150. The padding counts too: a space sorts before a digit, so WORD1
    // comes before WORD10.
    std::sort(want.begin(), want.end());
    t.index_on_upper(1, "word.ntx");
    t_table.close();

    std::vector<std::string> out =
        lines(run("index_dump --type=char -n " + path("word.ntx") + " x").text);
    // One line for each key and the total at the end. It has to stop the test on failure, because
    // the loop below reads the lines by position.
    ASSERT_EQ(out.size(), size_t(rows) + 1) << rows;
    EXPECT_EQ(out.back(), "Total records: " + std::to_string(rows));
    for (int i = 0; i < rows; ++i) {
      EXPECT_EQ(out[size_t(i)], want[size_t(i)].first + " " + std::to_string(want[size_t(i)].second))
          << rows << " keys, line " << i;
    }
  }
}

}  // namespace
}  // namespace hl
