// Complete runs through the chi-square stage: the worked example with the answers y and n
// (every table read with dbfread and with our own reader), and a run on real titles whose
// data width errors are taken as Default when the keys run out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/dbf_reader.h"
#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

namespace fs = std::filesystem;

// Introduction, file name, the similarity summary, then the answer and the last summary.
std::string keys_answering(const std::string& answer) { return "\n\n\n" + answer + "\n"; }

bool dbfread_available() {
  return fs::exists("/usr/bin/python3") &&
         std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
}

// Every record of the tables as dbfread gives them: "table: v1|v2|..." per row.
std::string dbfread_rows(const HlRunner& run, const std::vector<std::string>& tables) {
  const fs::path script = run.dir().parent_path() / "rows.py";
  std::ofstream(script) << "import sys, dbfread\n"
                           "for p in sys.argv[1:]:\n"
                           "    for r in dbfread.DBF(p, load=True).records:\n"
                           "        print(p.rsplit('/', 1)[-1] + ': ' + '|'.join(str(v) for v in r.values()))\n";
  std::string cmd = "/usr/bin/python3 '" + script.string() + "'";
  for (const std::string& t : tables) cmd += " '" + (run.dir() / t).string() + "'";
  const fs::path out = run.dir().parent_path() / "rows.out";
  EXPECT_EQ(std::system((cmd + " > '" + out.string() + "' 2>&1").c_str()), 0);
  std::ifstream in(out);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ChisqWorkedExampleRun : public ::testing::Test {
 protected:
  // matrix.dbf rows (1, 1), (2, 0), (0, 0) for the words ALPHA and BETA.
  void SetUp() override {
    run_.write_file("words.txt", "alpha\nbeta\n");
    run_.write_file("text.txt", "alpha beta\nalpha alpha\ngamma\n");
  }
  HlRunner run_;
};

TEST_F(ChisqWorkedExampleRun, AnswerYWritesTheRatioNetworkAndLeavesNoScratchTable) {
  const HlRunner::Result r = run_.run(keys_answering("y"));
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* f : {"chisq.dbf", "expected.dbf", "obs_exp.dbf", "tfidf.dbf", "obsexp.dbf",
                        "obsexp2.dbf", "coocc2.dbf", "cosine2.dbf", "coocc_oe.dat", "cos_oe.dat",
                        "obsexp.txt"}) {
    EXPECT_TRUE(run_.exists(f)) << f;
    if (std::string(f).ends_with(".dbf")) {
      EXPECT_TRUE(read_dbf((run_.dir() / f).string()).ok()) << f;
    }
  }
  for (const char* f : {"temp.dbf", "wftemp1.dbf", "words2.dbf"}) EXPECT_FALSE(run_.exists(f)) << f;
  EXPECT_EQ(run_.read_file("obsexp.txt"), "0.667,2.000\r\n1.333,0.000\r\n\x1a");
  const std::string dl = run_.read_file("coocc_oe.dat");
  EXPECT_EQ(dl.substr(dl.find("DATA:")), "DATA:\r\n0.000 1.334 \r\n1.334 0.000 \r\n");
  const std::string pajek = run_.read_file("cos_oe.dat");
  EXPECT_NE(pajek.find("1 \"Alpha\" 0.0 0.0 0.0  x_fact 0.693147 y_fact 0.693147"),
            std::string::npos) << pajek;
  EXPECT_NE(r.out.find("Pearson's r = 0 for  0.671 < cosine < 0.671"), std::string::npos);
  if (!dbfread_available()) GTEST_SKIP() << "/usr/bin/python3 with dbfread is not installed";
  EXPECT_EQ(dbfread_rows(run_, {"words.dbf", "matrix.dbf", "expected.dbf", "chisq.dbf",
                                "obs_exp.dbf", "tfidf.dbf", "obsexp.dbf", "obsexp2.dbf",
                                "coocc2.dbf", "cosine2.dbf"}),
            "words.dbf: ALPHA|v1|3|0.333334|1.0|2.0|1.754888\n"
            "words.dbf: BETA|v2|1|1.0|1.0|2.0|1.584963\n"
            "matrix.dbf: 1|1\nmatrix.dbf: 2|0\n"
            "expected.dbf: 1.5|0.5|2\nexpected.dbf: 1.5|0.5|2\n"
            "chisq.dbf: 0.166667|0.5|2\nchisq.dbf: 0.166667|0.5|2\nchisq.dbf: 0.0|0.0|0\n"
            "obs_exp.dbf: -0.5|0.5|2\nobs_exp.dbf: 0.5|-0.5|2\nobs_exp.dbf: 0.0|0.0|0\n"
            "tfidf.dbf: 0.584963|1.584963|2\ntfidf.dbf: 1.169925|0.0|2\ntfidf.dbf: 0.0|0.0|0\n"
            "obsexp.dbf: 0.667|2.0\nobsexp.dbf: 1.333|0.0\n"
            "obsexp2.dbf: 0.667|2.0\nobsexp2.dbf: 1.333|0.0\nobsexp2.dbf: 2.222|4.0\n"
            "coocc2.dbf: None|1.334\ncoocc2.dbf: 1.334|None\n"
            "cosine2.dbf: 0.0|0.44746\ncosine2.dbf: 0.44746|0.0\n");
}

TEST_F(ChisqWorkedExampleRun, AnswersThatEndTheStageWriteNoneOfTheRoutinesFiles) {
  for (const std::string answer : {"n", "N", "\x1b", ""}) {
    SCOPED_TRACE(answer);
    const HlRunner::Result r = run_.run(answer.empty() ? "\n\n\n" : keys_answering(answer));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* f : {"obsexp.dbf", "obsexp2.dbf", "coocc2.dbf", "cosine2.dbf",
                          "coocc_oe.dat", "cos_oe.dat", "obsexp.txt", "words2.dbf"})
      EXPECT_FALSE(run_.exists(f)) << f;
    const DbfTable temp = read_dbf((run_.dir() / "temp.dbf").string());
    ASSERT_TRUE(temp.ok()) << temp.error;
    EXPECT_EQ(temp.rows.size(), 7u);
    EXPECT_EQ(read_dbf((run_.dir() / "matrix.dbf").string()).rows.size(), 2u);
    EXPECT_EQ(read_dbf((run_.dir() / "chisq.dbf").string()).rows.size(), 3u);
  }
}

// Real titles: the first 200,000 of titles-large.txt against words-50.txt. The keys end
// after the similarity summary, so every data width error takes Default and the prompt
// keeps its "n".
TEST(ChisqRealDataRun, DataWidthErrorsLeaveAsterisksAndTheRunEndsWithFour) {
  const fs::path titles = fs::path(HL_SHARED_DATA_DIR) / "titles-large.txt";
  const fs::path words = fs::path(HL_SHARED_DATA_DIR) / "words-50.txt";
  if (!fs::exists(titles) || !fs::exists(words)) GTEST_SKIP() << "no shared data";
  HlRunner run;
  fs::copy_file(words, run.dir() / "words.txt");
  ASSERT_EQ(std::system(("head -n 200000 '" + titles.string() + "' > '" +
                         (run.dir() / "text.txt").string() + "'").c_str()), 0);
  const HlRunner::Result r = run.run("\n\n\n");
  ASSERT_EQ(r.status, 4) << r.err.substr(0, 2000);
  EXPECT_NE(r.out.find("Data width error"), std::string::npos);
  EXPECT_NE(r.err.find("Data width error taken as Default: "), std::string::npos);
  const DbfTable w = read_dbf((run.dir() / "words.dbf").string());
  ASSERT_TRUE(w.ok()) << w.error;
  ASSERT_EQ(w.rows.size(), 50u);
  // CHI_SQ and OBSEXP sums beyond 99999.999999; the errors name the field.
  int starred = 0;
  for (const DbfRow& row : w.rows) {
    for (int field : {3, 5}) starred += row.cells[size_t(field)] == std::string(12, '*');
  }
  EXPECT_GT(starred, 0);
  EXPECT_NE(r.out.find("Data width error: CHI_SQ"), std::string::npos);
  const DbfTable matrix = read_dbf((run.dir() / "matrix.dbf").string());
  const DbfTable expected = read_dbf((run.dir() / "expected.dbf").string());
  EXPECT_EQ(matrix.rows.size(), expected.rows.size());
  EXPECT_LT(matrix.rows.size(), 200000u);  // titles without any of the words are gone
  EXPECT_EQ(read_dbf((run.dir() / "chisq.dbf").string()).record_count, 200000u);
  EXPECT_FALSE(run.exists("obsexp.dbf"));
}

}  // namespace
}  // namespace hl::testing
