// The similarity stage in whole runs through a pipe: its files read back by independent
// readers (dbfread, igraph, PSPP), its screens, the zero-column stop, and a whole
// analysis of the real titles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/plain_display.h"
#include "platform/testing/screen_fixture.h"
#include "tests/dbf_reader.h"
#include "tests/hl_runner.h"
#include "tests/python_runner.h"

namespace hl::testing {
namespace {

namespace fs = std::filesystem;

// Enter at the introduction and the prompt, then a key for every later screen.
constexpr std::string_view kKeys = "\n\n\n\nn\n\n\n";

// Takes its argument by value, so the fixture row stays untouched while the copy is shortened.
// Only spaces go; a tab or carriage return at the end would stay.
std::string rstrip(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A screen fixture as the pipe prints it.
std::string printed(const std::string& fixture) {
  std::string block;
  for (const std::string& row : screen_fixture(fixture)) block += rstrip(row) + "\n";
  // The separator belongs to the text searched for, so a match also proves that the screen ended
  // right after its last row.
  return block + PlainDisplay::kSeparator + "\n";
}

// A blank cell counts as 0, because std::stod throws on text without a number. The diagonal of
// coocc.dbf is stored blank, so this case does occur.
double value_of(const std::string& cell) {
  return cell.find_first_not_of(' ') == std::string::npos ? 0 : std::stod(cell);
}

// Two titles small enough to work out by hand. "networks" counts for network, so the counts per
// title are 1,1,1 and 1,0,2. A failed ASSERT in SetUp keeps the test body from running on the
// files of a failed run.
class WorkedExampleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    hl.write_file("words.txt", "network\ngraph\n3D\n");
    hl.write_file("text.txt", "Network graph 3D\r\nnetworks 3D 3D\r\n");
    result = hl.run(kKeys);
    ASSERT_EQ(result.status, 0) << result.err;
  }
  HlRunner hl;
  HlRunner::Result result;
};

TEST_F(WorkedExampleRun, WritesTheFilesAndShowsTheSummary) {
  EXPECT_NE(result.out.find(printed("summary")), std::string::npos) << result.out;
  // Each cell off the diagonal sums, over the titles, the product of two words' counts: Network
  // with 3D gives 1*1 + 1*2 = 3, Graph with 3D gives 1*1 + 0*2 = 1. The diagonal is written as 0
  // here.
  EXPECT_EQ(hl.read_file("coocc.dat"),
            "\r\nDL\r\nN=3\r\nFORMAT = FULLMATRIX DIAGONAL PRESENT\r\nLABELS:\r\nNetwork\r\n"
            "Graph\r\n3D\r\nDATA:\r\n0 1 3 \r\n1 0 1 \r\n3 1 0 \r\n");
  EXPECT_EQ(hl.read_file("matrix.txt"), "1,1,1\r\n1,0,2\r\n\x1A");
  // The similarity stage deletes its temp.dbf; the one left is the chi-square stage's,
  // the seven structure rows of the rebuilt words.dbf.
  EXPECT_EQ(read_dbf((hl.dir() / "temp.dbf").string()).rows.size(), 7u);
  const DbfTable matrix2 = read_dbf((hl.dir() / "matrix2.dbf").string());
  ASSERT_TRUE(matrix2.ok()) << matrix2.error;
  ASSERT_EQ(matrix2.rows.size(), 3u);
  // The row after the two titles holds each column's sum of squares: 1+1 = 2, 1+0 = 1, 1+4 = 5.
  // The cells keep their padding to the field width of 7.
  EXPECT_EQ(matrix2.rows[2].cells, (std::vector<std::string>{"      2", "      1", "      5"}));
}

TEST_F(WorkedExampleRun, DbfreadReadsTheResultTables) {
  if (!has_python_module("dbfread")) GTEST_SKIP() << "/usr/bin/python3 with dbfread is not installed";
  int status = 0;
  const std::string got = run_python(hl.dir(), R"py(import dbfread
for name in ("matrix2.dbf", "coocc.dbf", "cosine.dbf"):
    t = dbfread.DBF(name, load=True)
    print(name, [(f.name, f.type, f.length, f.decimal_count) for f in t.fields])
    for r in t.records: print(list(r.values()))
)py", &status);
  ASSERT_EQ(status, 0) << got;
  // None stands for the blank diagonal of coocc.dbf, while cosine.dbf stores a real zero there.
  // Network with 3D is 3 / sqrt(2*5) = 0.948683.
  EXPECT_EQ(got,
            "matrix2.dbf [('V1', 'N', 7, 0), ('V2', 'N', 7, 0), ('V3', 'N', 7, 0)]\n"
            "[1, 1, 1]\n[1, 0, 2]\n[2, 1, 5]\n"
            "coocc.dbf [('V1', 'N', 6, 0), ('V2', 'N', 6, 0), ('V3', 'N', 6, 0)]\n"
            "[None, 1, 3]\n[1, None, 1]\n[3, 1, None]\n"
            "cosine.dbf [('V1', 'N', 10, 6), ('V2', 'N', 10, 6), ('V3', 'N', 10, 6)]\n"
            "[0.0, 0.707107, 0.948683]\n[0.707107, 0.0, 0.447214]\n[0.948683, 0.447214, 0.0]\n");
}

// igraph reads the Pajek file once its leading CR LF is taken off; its weights are the
// cosines of cosine.dbf.
void expect_igraph_weights_match_cosine_table(const HlRunner& hl) {
  // Leaves cosine.net in the parent of the run's directory, where IgraphReadsThePajekFile reads it
  // again. A failed ASSERT returns from this function only; the calling test goes on.
  int status = 0;
  const std::string got = run_python(hl.dir(), R"py(import igraph, dbfread
data = open("cosine.dat", "rb").read()
assert data[:2] == b"\r\n"
open("../cosine.net", "wb").write(data[2:])
g = igraph.Graph.Read_Pajek("../cosine.net")
t = list(dbfread.DBF("cosine.dbf").records)
bad = [(e.source, e.target) for e in g.es
       if abs(e["weight"] - list(t[e.source].values())[e.target]) > 0]
print(g.vcount(), g.ecount(), len(bad))
)py", &status);
  ASSERT_EQ(status, 0) << got;
  std::istringstream in(got);
  // If the output ends early, the extraction leaves the remaining variables as they are, so
  // mismatches stays -1 and the check for 0 fails.
  int vertices = 0, edges = 0, mismatches = -1;
  in >> vertices >> edges >> mismatches;
  const DbfTable cosine = read_dbf((hl.dir() / "cosine.dbf").string());
  // Counts the nonzero cells of both triangles, so each related pair counts twice, once per
  // direction: the three-word example has 6.
  int positive = 0;
  for (const DbfRow& r : cosine.rows)
    for (const std::string& c : r.cells) positive += value_of(c) != 0;
  EXPECT_EQ(vertices, static_cast<int>(cosine.rows.size())) << got;
  EXPECT_EQ(edges, positive) << got;
  EXPECT_EQ(mismatches, 0) << got;
}

TEST_F(WorkedExampleRun, IgraphReadsThePajekFile) {
  if (!has_python_module("igraph") || !has_python_module("dbfread"))
    GTEST_SKIP() << "/usr/bin/python3 with igraph and dbfread is not installed";
  // Has to come before the script below, which opens the cosine.net written by this call.
  expect_igraph_weights_match_cosine_table(hl);
  int status = 0;
  const std::string got = run_python(hl.dir(), R"py(import igraph
g = igraph.Graph.Read_Pajek("../cosine.net")
print(g.vs["id"], g.vs["xfact"], g.vs["yfact"])
)py", &status);
  // The factors equal the natural logarithms of the words' total counts: ln 2 = 0.693147, ln 1 =
  // 0, ln 3 = 1.098612.
  EXPECT_EQ(got, "['Network', 'Graph', '3D'] [0.693147, 0.0, 1.098612] [0.693147, 0.0, 1.098612]\n");
}

TEST_F(WorkedExampleRun, PsppTakesTheLabelsForTheVariablesOfMatrixTxt) {
  if (std::system("command -v pspp >/dev/null 2>&1") != 0) GTEST_SKIP() << "pspp is not installed";
  hl.write_file("check.sps",
                "DATA LIST FILE='matrix.txt' LIST /v1 v2 v3.\n"
                "INCLUDE FILE='labels.sps'.\n"
                "DISPLAY LABELS.\n");
  int status = 0;
  // The semicolon lets cat run even when pspp reports an error, and the status is then that of
  // cat. The checks therefore go by the listing's text.
  const std::string got = run_in(hl.dir(), "pspp -O format=txt -o ../pspp.txt check.sps >/dev/null; cat ../pspp.txt", &status);
  EXPECT_NE(got.find("|v1  |       1|NETWORK|"), std::string::npos) << got;
  EXPECT_NE(got.find("|v2  |       2|GRAPH  |"), std::string::npos) << got;
  EXPECT_NE(got.find("|v3  |       3|3D     |"), std::string::npos) << got;
  // The byte 26 that ends labels.sps is the one message.
  std::vector<std::string> messages;
  std::istringstream lines(got);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("error:") != std::string::npos || line.find("warning:") != std::string::npos)
      messages.push_back(line);
  }
  ASSERT_EQ(messages.size(), 1u) << got;
  EXPECT_NE(messages[0].find("labels.sps:6.2: error:"), std::string::npos) << got;
  // This message runs over a line break, so it is looked for in the whole listing; messages[0]
  // holds a single line.
  EXPECT_NE(got.find("Bad character\nU+001A in input."), std::string::npos) << got;
}

TEST(ZeroColumnRun, StopScreenEndsTheRunAndLeavesEarlierFiles) {
  HlRunner hl;
  hl.write_file("words.txt", "network\nzebra\ngraph\n");
  hl.write_file("text.txt", "Network graph\r\nnetworks\r\n");
  // Known contents are put in place before the run, so finding them unchanged afterwards shows
  // that the stop came before any of these four files was rewritten.
  for (const char* file : {"coocc.dat", "cosine.dat", "labels.sps", "matrix.txt"})
    hl.write_file(file, "earlier run");
  const HlRunner::Result r = hl.run(kKeys);

  ASSERT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.out.find(printed("zero_column_stop")), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("1 word occurs in no title:\n  V2  ZEBRA\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("The mean of the cosine"), std::string::npos) << r.out;
  for (const char* file : {"coocc.dat", "cosine.dat", "labels.sps", "matrix.txt"})
    EXPECT_EQ(hl.read_file(file), "earlier run") << file;
  // The test does not write these two tables itself; they show how far the stage got before it
  // stopped.
  EXPECT_TRUE(hl.exists("temp.dbf"));
  EXPECT_TRUE(hl.exists("coocc.dbf"));
}

TEST(RealTitlesRun, WholeAnalysisOfTitlesMediumWith300Words) {
  const std::string data = HL_SHARED_DATA_DIR;
  if (!fs::exists(data + "/titles-medium.txt") || !fs::exists(data + "/words-300.txt"))
    GTEST_SKIP() << "the shared data is absent: " << data;
  HlRunner hl;
  fs::copy_file(data + "/words-300.txt", hl.dir() / "words.txt");
  fs::copy_file(data + "/titles-medium.txt", hl.dir() / "text.txt");
  const HlRunner::Result r = hl.run(kKeys);

  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("adds up to zero"), std::string::npos);
  // The searched text ends in "0.", so it also requires a printed mean that starts with zero.
  ASSERT_NE(r.out.find("The mean of the cosine of the lower triangle is  :  0."), std::string::npos);

  // Every cosine is the stored co-occurrence over the root of the stored norm values.
  const DbfTable coocc = read_dbf((hl.dir() / "coocc.dbf").string());
  const DbfTable cosine = read_dbf((hl.dir() / "cosine.dbf").string());
  const DbfTable matrix2 = read_dbf((hl.dir() / "matrix2.dbf").string());
  const DbfTable matrix = read_dbf((hl.dir() / "matrix.dbf").string());
  ASSERT_TRUE(coocc.ok() && cosine.ok() && matrix2.ok() && matrix.ok());
  ASSERT_EQ(coocc.rows.size(), 300u);
  // matrix.dbf has lost the titles without any word since.
  ASSERT_EQ(matrix2.rows.size(), 16914u + 1);
  ASSERT_LE(matrix.rows.size() + 1, matrix2.rows.size());
  const std::vector<std::string>& norm = matrix2.rows.back().cells;
  int mismatches = 0;
  for (size_t i = 0; i < 300; ++i) {
    for (size_t j = 0; j < 300; ++j) {
      // The norms come from the last row of matrix2.dbf, since the diagonal of coocc.dbf is blank.
      // None is zero here: a word without any title would have ended the run with status 3.
      const double want = i == j ? 0 : value_of(coocc.rows[i].cells[j]) /
                                           std::sqrt(value_of(norm[i]) * value_of(norm[j]));
      // The table keeps six decimals, so rounding may shift a value by half a unit of the sixth;
      // the extra 1e-12 absorbs floating-point error.
      mismatches += std::fabs(value_of(cosine.rows[i].cells[j]) - want) > 0.5e-6 + 1e-12;
    }
  }
  EXPECT_EQ(mismatches, 0);
  // matrix.txt: one line per title, also for those the chi-square stage took out of
  // matrix.dbf.
  const std::string text = hl.read_file("matrix.txt");
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 16914u);
  EXPECT_EQ(text.back(), '\x1A');
  // A condition instead of GTEST_SKIP, so that the checks above still count as a result where the
  // Python modules are absent.
  if (has_python_module("igraph") && has_python_module("dbfread")) {
    expect_igraph_weights_match_cosine_table(hl);
  }
}

}  // namespace
}  // namespace hl::testing
