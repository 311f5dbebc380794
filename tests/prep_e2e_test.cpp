// End-to-end checks of input preparation: hl runs on small fixtures, and the files it
// leaves (v2.txt, t.txt, words.dbf, hl.dbf, title.dbf, matrix.dbf, word.ntx) are compared
// field by field and byte by byte with what they must hold, and read by independent readers.
// A whole run ends with the chi-square stage, which adds the word statistics to words.dbf
// and removes the titles without any word from matrix.dbf.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_text.h"
#include "tests/dbf_reader.h"
#include "tests/hl_runner.h"
#include "values/text.h"

namespace hl::testing {
namespace {

namespace fs = std::filesystem;

// Any key on the introduction, Enter at the file-name prompt, then a key for every later
// wait and "n" for the yes/no prompt.
const std::string kDefaultKeys = "\n\n" + std::string(20, 'n');

std::string fixture(const std::string& name) {
  std::ifstream in(fs::path(HL_FIXTURES_DIR) / "prep" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string trimmed(const std::string& text) { return std::string(trim(text)); }

// The copy a file of fewer than 512 bytes, without CR CR pairs, gets: every LF is CR LF.
std::string crlf_copy(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  return out;
}

int naive_count(const std::string& text, const std::string& pattern) {
  int n = 0;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
    ++n;
  }
  return n;
}

std::string cell7(int n) {
  const std::string digits = std::to_string(n);
  return std::string(7 - digits.size(), ' ') + digits;
}

void expect_fields(const DbfTable& t, const std::vector<DbfField>& want, const std::string& what) {
  ASSERT_EQ(t.fields.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(t.fields[i].name, want[i].name) << what << " field " << i + 1;
    EXPECT_EQ(t.fields[i].type, want[i].type) << what << " field " << i + 1;
    EXPECT_EQ(t.fields[i].width, want[i].width) << what << " field " << i + 1;
    EXPECT_EQ(t.fields[i].decimals, want[i].decimals) << what << " field " << i + 1;
  }
}

DbfTable read_table(const HlRunner& run, const std::string& file) {
  DbfTable t = read_dbf((run.dir() / file).string());
  EXPECT_TRUE(t.ok()) << file << ": " << t.error;
  EXPECT_EQ(t.version, 0x03) << file;
  for (const DbfRow& r : t.rows) EXPECT_FALSE(r.deleted) << file << " keeps a deleted row";
  return t;
}

// The words of the fixture word list, cleaned, in order of first appearance ("  a" is
// one letter once its spaces are trimmed, and dropped).
const std::vector<std::string> kWords = {
    "NETWORK", "SOCIAL NETWORK", "NEW",      "GARD", "XRAY",  "COWORD ANALYSI", "AT&T",
    "CAF",     "CLA",            "GLASSE", "EN ROUTE", "AS", "CITIZ",           "WOM"};

// The kept titles of the fixture title file: as in hl.dbf, and normalised as in title.dbf.
const std::vector<std::string> kHlRows = {
    "Networks of scientists, and their co-authors.",
    "Women in open science",
    "En route: gardens",
    "Glass class",
    "X-ray analyses of classes",
    "Vitamin S and the lens",
    "Teen en route",
    "ASEN",
    "Caf\xC3\xA9 society",
    "A B test",
    "  Leading spaces kept",
    "Social network analysis of social networks",
    "Co-word analysis: AT&T, news analysis and garden cities",
    "X   a glasses citizen",
};
const std::vector<std::string> kTitleRows = {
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
    "  LEADING SPACE KEPT ",
    "SOCIAL NETWORK ANALYSI OF SOCIAL NETWORK ",
    "COWORD ANALYSI AT&T NEW ANALYSI AND GARD CITIE ",
    "X   A GLASSE CITIZ ",
};

// One run of hl on the fixture word list and title file, shared by the checks below.
class FixtureRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = std::make_unique<HlRunner>();
    run_->write_file("words.txt", fixture("words.txt"));
    run_->write_file("text.txt", fixture("text.txt"));
    result_ = run_->run(kDefaultKeys);
  }
  static void TearDownTestSuite() { run_.reset(); }

  static std::unique_ptr<HlRunner> run_;
  static HlRunner::Result result_;
};
std::unique_ptr<HlRunner> FixtureRun::run_;
HlRunner::Result FixtureRun::result_;

TEST_F(FixtureRun, EndsNormallyAndDeletesTheScratchStructureTables) {
  EXPECT_EQ(result_.status, 0) << result_.err;
  EXPECT_FALSE(run_->exists("wftemp1.dbf"));
  EXPECT_TRUE(run_->exists("word.ntx"));
  // After the answer "n" temp.dbf holds the structure of the rebuilt words.dbf.
  const DbfTable temp = read_table(*run_, "temp.dbf");
  ASSERT_EQ(temp.rows.size(), 7u);
  EXPECT_EQ(temp.rows[0].cells[0], field_text("WORD", 10));
  EXPECT_EQ(temp.rows[2].cells[0], field_text("WordFrq", 10));
}

TEST_F(FixtureRun, IntermediateCopiesHaveCrLfLineEnds) {
  EXPECT_EQ(run_->read_file("v2.txt"), crlf_copy(fixture("words.txt")));
  EXPECT_EQ(run_->read_file("t.txt"), crlf_copy(fixture("text.txt")));
}

TEST_F(FixtureRun, WordsDbfHoldsTheCleanedWordsWithTheirVariableNames) {
  const DbfTable t = read_table(*run_, "words.dbf");
  expect_fields(t,
                {{"WORD", 'C', 40, 0}, {"VARNAME", 'C', 10, 0}, {"WORDFRQ", 'N', 8, 0},
                 {"CHI_SQ", 'N', 12, 6}, {"OBS_EXP", 'N', 12, 6}, {"OBSEXP", 'N', 12, 6},
                 {"TFIDF", 'N', 12, 6}},
                "words.dbf");
  ASSERT_EQ(t.rows.size(), kWords.size());
  for (size_t i = 0; i < kWords.size(); ++i) {
    EXPECT_EQ(t.rows[i].cells[0], field_text(kWords[i], 40)) << "row " << i + 1;
    EXPECT_EQ(t.rows[i].cells[1], field_text("v" + std::to_string(i + 1), 10)) << "row " << i + 1;
  }
}

TEST_F(FixtureRun, HlDbfKeepsTheTitlesWithTabsAsSpacesAndNoBlankLines) {
  const DbfTable t = read_table(*run_, "hl.dbf");
  expect_fields(t, {{"HL", 'C', 999, 0}}, "hl.dbf");
  ASSERT_EQ(t.rows.size(), kHlRows.size());
  for (size_t i = 0; i < kHlRows.size(); ++i) {
    EXPECT_EQ(t.rows[i].cells[0], field_text(kHlRows[i], 999)) << "row " << i + 1;
  }
  // The width 999 is split over the length and decimals bytes of the descriptor.
  const std::string raw = run_->read_file("hl.dbf");
  EXPECT_EQ(static_cast<uint8_t>(raw[32 + 16]), 231);
  EXPECT_EQ(static_cast<uint8_t>(raw[32 + 17]), 3);
}

TEST_F(FixtureRun, TitleDbfHoldsTheNormalisedTitlesAndBlankExtraFields) {
  const DbfTable t = read_table(*run_, "title.dbf");
  expect_fields(t, {{"HL", 'C', 999, 0}, {"VARNAME", 'C', 10, 0}, {"ND", 'N', 5, 0}},
                "title.dbf");
  ASSERT_EQ(t.rows.size(), kTitleRows.size());
  for (size_t i = 0; i < kTitleRows.size(); ++i) {
    EXPECT_EQ(t.rows[i].cells[0], field_text(kTitleRows[i], 999)) << "row " << i + 1;
    EXPECT_EQ(t.rows[i].cells[1], std::string(10, ' ')) << "row " << i + 1;
    EXPECT_EQ(t.rows[i].cells[2], std::string(5, ' ')) << "row " << i + 1;
  }
}

TEST_F(FixtureRun, MatrixDbfCountsEveryWordInEveryTitleThatHasOne) {
  const DbfTable t = read_table(*run_, "matrix.dbf");
  std::vector<DbfField> want_fields;
  for (size_t n = 1; n <= kWords.size(); ++n) {
    want_fields.push_back({"V" + std::to_string(n), 'N', 7, 0});
  }
  expect_fields(t, want_fields, "matrix.dbf");
  // The rows of the titles without any word are gone; the others keep their order.
  std::vector<std::vector<std::string>> want_rows;
  for (size_t k = 0; k < kTitleRows.size(); ++k) {
    const std::string text = " " + field_text(kTitleRows[k], 999) + " ";
    std::vector<std::string> row;
    int margin = 0;
    for (size_t n = 0; n < kWords.size(); ++n) {
      const int count = naive_count(text, " " + kWords[n] + " ");
      margin += count;
      row.push_back(cell7(count));
    }
    if (margin > 0) want_rows.push_back(row);
  }
  ASSERT_EQ(want_rows.size(), 10u);  // titles 6, 7, 10 and 11 hold none of the words
  ASSERT_EQ(t.rows.size(), want_rows.size());
  for (size_t k = 0; k < want_rows.size(); ++k) {
    EXPECT_EQ(t.rows[k].cells, want_rows[k]) << "kept row " << k + 1;
  }
  // A few counts spelled out: two NETWORKs in title 12, GLASSE once in title 14.
  EXPECT_EQ(t.rows[7].cells[0], "      2");
  EXPECT_EQ(t.rows[9].cells[9], "      1");
}

// What dbfread makes of a table: one line of fields, then one line per live record, texts
// without trailing spaces, numbers as Python prints them (None when blank).
const char kDbfreadScript[] = R"(import sys, dbfread
for path in sys.argv[1:]:
    t = dbfread.DBF(path, encoding="cp437", char_decode_errors="replace", load=True)
    print(path.rsplit("/", 1)[-1], t.header.numrecords, len(t.deleted))
    print(",".join("%s:%s:%d:%d" % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
    for r in t.records:
        print("|".join("None" if v is None else str(v) for v in r.values()))
)";

// A numeric field's text as dbfread gives it and Python prints it: an int without
// decimals, else the shortest float text, which always has a point.
std::string python_number(const std::string& text, int decimals) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "None";
  if (decimals == 0) return std::to_string(std::stoll(text.substr(start)));
  char buffer[64];
  const double value = std::stod(text.substr(start));
  std::string out(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// The same lines from our own reader.
std::string describe_like_dbfread(const std::string& file, const DbfTable& t) {
  std::ostringstream out;
  out << file << " " << t.record_count << " 0\n";
  for (size_t i = 0; i < t.fields.size(); ++i) {
    const DbfField& f = t.fields[i];
    // dbfread reports a wide character field's width the same way, decimals byte folded in.
    out << (i ? "," : "") << f.name << ":" << f.type << ":" << f.width << ":" << f.decimals;
  }
  out << "\n";
  for (const DbfRow& r : t.rows) {
    for (size_t i = 0; i < r.cells.size(); ++i) {
      std::string v = trimmed(r.cells[i]);
      if (t.fields[i].type == 'N') v = python_number(v, t.fields[i].decimals);
      out << (i ? "|" : "") << v;
    }
    out << "\n";
  }
  return out.str();
}

bool dbfread_available() {
  return fs::exists("/usr/bin/python3") &&
         std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
}

TEST_F(FixtureRun, DbfreadReadsWordsTitleAndMatrixAsWeDo) {
  if (!dbfread_available()) GTEST_SKIP() << "/usr/bin/python3 with dbfread is not installed";
  const fs::path script = run_->dir().parent_path() / "dump.py";
  std::ofstream(script) << kDbfreadScript;
  const fs::path out = run_->dir().parent_path() / "dbfread.out";
  std::string cmd = "/usr/bin/python3 '" + script.string() + "'";
  for (const char* file : {"words.dbf", "title.dbf", "matrix.dbf"}) {
    cmd += " '" + (run_->dir() / file).string() + "'";
  }
  ASSERT_EQ(std::system((cmd + " > '" + out.string() + "' 2>&1").c_str()), 0);
  std::ifstream in(out);
  const std::string got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  std::string want;
  for (const char* file : {"words.dbf", "title.dbf", "matrix.dbf"}) {
    want += describe_like_dbfread(file, read_table(*run_, file));
  }
  EXPECT_EQ(got, want);
}

TEST_F(FixtureRun, IndexDumpWalksWordNtxInKeyOrder) {
  if (std::system("command -v index_dump >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "Perl XBase's index_dump is not installed";
  }
  const fs::path out = run_->dir().parent_path() / "index_dump.out";
  const std::string cmd = "cd '" + run_->dir().string() +
                          "' && index_dump --type=char -n word.ntx x > '" + out.string() +
                          "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  // Keys of words.dbf, upper-cased, in byte order, equal keys by record number.
  const DbfTable words = read_table(*run_, "words.dbf");
  std::vector<std::pair<std::string, int>> want;
  for (size_t i = 0; i < words.rows.size(); ++i) {
    std::string key = words.rows[i].cells[0];
    for (char& c : key) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    want.emplace_back(key, static_cast<int>(i + 1));
  }
  std::sort(want.begin(), want.end());

  std::ifstream in(out);
  std::vector<std::pair<std::string, int>> got;
  std::string total;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Total records:", 0) == 0) {
      total = line;
      continue;
    }
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    const size_t space = line.find_last_of(' ');
    ASSERT_NE(space, std::string::npos) << line;
    got.emplace_back(field_text(line.substr(0, space), 40), std::stoi(line.substr(space + 1)));
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(total, "Total records: " + std::to_string(words.rows.size()));
}

// A word file named with a directory, typed at the prompt, and no text.txt at all: the
// words are loaded, then the open error names text.txt and the run ends with status 1.
TEST(PrepEndToEnd, WordFileInADirectoryAndMissingTitleFile) {
  for (const std::string answer : {"lists/mine", "lists/mine.doc"}) {
    SCOPED_TRACE(answer);
    HlRunner run;
    fs::create_directory(run.dir() / "lists");
    run.write_file("lists/mine.txt", "Networks\nalpha");
    run.write_file("words.txt", "beta\n");  // not the file asked for
    const HlRunner::Result r = run.run("\n" + answer + "\n" + std::string(20, 'n'));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Open error: text.txt"), std::string::npos) << r.err;

    EXPECT_EQ(run.read_file("v2.txt"), "Networks\r\nalpha");
    EXPECT_FALSE(run.exists("t.txt"));

    const DbfTable words = read_table(run, "words.dbf");
    ASSERT_EQ(words.rows.size(), 2u);
    EXPECT_EQ(words.rows[0].cells[0], field_text("NETWORK", 40));
    EXPECT_EQ(words.rows[1].cells[0], field_text("ALPHA", 40));
    EXPECT_EQ(words.rows[1].cells[1], field_text("v2", 10));

    const DbfTable hl = read_table(run, "hl.dbf");
    expect_fields(hl, {{"HL", 'C', 999, 0}}, "hl.dbf");
    EXPECT_TRUE(hl.rows.empty());
    const DbfTable title = read_table(run, "title.dbf");
    expect_fields(title, {{"HL", 'C', 999, 0}, {"VARNAME", 'C', 10, 0}, {"ND", 'N', 5, 0}},
                  "title.dbf");
    EXPECT_TRUE(title.rows.empty());
    EXPECT_FALSE(run.exists("matrix.dbf"));
  }
}

// Without a word file the run stops at the open error that names it, before any copy or
// matrix is made.
TEST(PrepEndToEnd, MissingWordFileEndsWithTheOpenError) {
  for (const std::string answer : {"", "mywords.csv"}) {
    SCOPED_TRACE(answer);
    HlRunner run;
    run.write_file("text.txt", "First title\r\n\r\nSecond title\r\n");
    const HlRunner::Result r = run.run("\n" + answer + "\n" + std::string(20, 'n'));
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string missing = answer.empty() ? "words.txt" : "mywords.txt";
    EXPECT_NE(r.err.find("Open error: " + missing), std::string::npos) << r.err;
    EXPECT_FALSE(run.exists("v2.txt"));
    const DbfTable words = read_table(run, "words.dbf");
    expect_fields(words, {{"WORD", 'C', 40, 0}, {"VARNAME", 'C', 10, 0}}, "words.dbf");
    EXPECT_TRUE(words.rows.empty());
    EXPECT_FALSE(run.exists("t.txt"));
    EXPECT_FALSE(run.exists("matrix.dbf"));
  }
}

// With an empty word file the matrix has no fields; its titles hold no word, so the
// chi-square stage removes them from it and from expected.dbf, while chisq.dbf keeps them.
TEST(PrepEndToEnd, EmptyWordFileGivesAMatrixWithoutFields) {
  HlRunner run;
  run.write_file("words.txt", "");
  run.write_file("text.txt", "First title\r\n\r\nSecond title\r\n");
  const HlRunner::Result r = run.run(kDefaultKeys);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run.read_file("v2.txt"), "");
  const DbfTable words = read_table(run, "words.dbf");
  ASSERT_EQ(words.fields.size(), 7u);  // the statistic fields added to WORD and VARNAME
  EXPECT_EQ(words.fields[1].name, "VARNAME");
  EXPECT_TRUE(words.rows.empty());
  const DbfTable title = read_table(run, "title.dbf");
  ASSERT_EQ(title.rows.size(), 2u);
  EXPECT_EQ(title.rows[1].cells[0], field_text("SECOND TITLE ", 999));
  const DbfTable matrix = read_table(run, "matrix.dbf");
  EXPECT_TRUE(matrix.fields.empty());
  EXPECT_TRUE(matrix.rows.empty());
  EXPECT_TRUE(read_table(run, "expected.dbf").rows.empty());
  const DbfTable chisq = read_table(run, "chisq.dbf");
  expect_fields(chisq, {{"ROWMARGIN", 'N', 8, 0}}, "chisq.dbf");
  ASSERT_EQ(chisq.rows.size(), 2u);
  EXPECT_EQ(chisq.rows[1].cells[0], "       0");
}

// Word lines that begin with a space or a filtered character are found in the titles.
TEST(PrepEndToEnd, WordLinesWithLeadingSpacesAreFound) {
  HlRunner run;
  run.write_file("words.txt", " networks\n- analysis\n");
  run.write_file("text.txt", "Social network analysis\nNetworks\n");
  const HlRunner::Result r = run.run(kDefaultKeys);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("adds up to zero"), std::string::npos);
  const DbfTable words = read_table(run, "words.dbf");
  ASSERT_EQ(words.rows.size(), 2u);
  EXPECT_EQ(words.rows[0].cells[0], field_text("NETWORK", 40));
  EXPECT_EQ(words.rows[1].cells[0], field_text("ANALYSI", 40));
  EXPECT_TRUE(run.exists("chisq.dbf"));
}

// An empty word file with the routine answered y: both passes write their tables without
// word fields, in a fresh directory and over the 8-field tables of an earlier run.
TEST(PrepEndToEnd, EmptyWordFileThroughTheObservedExpectedRoutine) {
  HlRunner earlier;
  earlier.write_file("words.txt", "alpha\nbeta\n");
  earlier.write_file("text.txt", "alpha beta\nalpha\nbeta\n");
  ASSERT_EQ(earlier.run("\n\n\ny" + std::string(10, '\n')).status, 0);
  ASSERT_EQ(read_table(earlier, "matrix2.dbf").fields.size(), 2u);
  for (const bool reused : {false, true}) {
    SCOPED_TRACE(reused ? "reused directory" : "fresh directory");
    HlRunner fresh;
    HlRunner& run = reused ? earlier : fresh;
    run.write_file("words.txt", "");
    run.write_file("text.txt", "First title\r\nSecond title\r\n");
    const HlRunner::Result r = run.run("\n\n\ny" + std::string(10, '\n'));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Open error"), std::string::npos) << r.err;
    for (const char* name : {"matrix2.dbf", "coocc.dbf", "cosine.dbf", "obsexp.dbf",
                             "obsexp2.dbf", "coocc2.dbf", "cosine2.dbf"}) {
      SCOPED_TRACE(name);
      const DbfTable table = read_table(run, name);
      EXPECT_TRUE(table.fields.empty());
    }
    EXPECT_EQ(read_table(run, "matrix2.dbf").rows.size(), 3u);  // two titles, the norm row
    EXPECT_TRUE(read_table(run, "coocc2.dbf").rows.empty());
    EXPECT_TRUE(run.exists("cos_oe.dat"));
  }
}

}  // namespace
}  // namespace hl::testing
