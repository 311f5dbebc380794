/*
 * Runs the whole stage in a temporary directory and checks what it leaves behind: the files
 * written, the screens shown, the progress reported and the way it ended. The stage runs the pass
 * first and writes its files only when the pass did not stop, so the tests cover both ends. A key
 * is typed ahead in each test because the summary and the stop screen both wait for one.
 */
#include "similarity/similarity_stage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/screen_fixture.h"
#include "similarity/similarity_test_util.h"
#include "similarity/summary_screen.h"

namespace hl::testing {
namespace {

// Compares row by row, so that a failure names the screen row; the fixture's short or absent rows
// count as blanks.
void expect_screen(const Screen& screen, const std::string& fixture) {
  const std::vector<std::string> rows = screen_fixture(fixture);
  for (int r = 0; r < Screen::kRows; ++r) {
    std::string want = r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : "";
    want.resize(Screen::kColumns, ' ');
    EXPECT_EQ(screen.row_text(r), want) << "row " << r;
  }
}

// The names of the files that a stage left half made beside their final names.
std::string scratch_files(SimilarityDir& d) {
  // An empty result means that no such file was left.
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(d.dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".hl-new") != std::string::npos) names += name + " ";
  }
  return names;
}

TEST(CosineStage, WorkedExampleWritesEveryFileAndShowsTheSummary) {
  SimilarityDir d;
  d.make_words({"NETWORK", "GRAPH", "3D"});
  d.make_table("matrix", 3, 7, 0, {{1, 1, 1}, {1, 0, 2}});
  // A scratch file from before the run, which must be gone afterwards.
  d.dir.write("wftemp1.dbf", "scratch");
  d.keys.type("x");
  d.console.write_at(16, 0, "left over text on row sixteen");
  PrintOutput print;
  EXPECT_EQ(d.run_stage(print), StageEnd::kNormal);

  for (const char* file : {"matrix2.dbf", "coocc.dbf", "cosine.dbf", "coocc.dat", "cosine.dat",
                           "labels.sps", "matrix.txt"}) {
    EXPECT_TRUE(d.dir.exists(file)) << file;
  }
  // The pass itself leaves temp.dbf behind; it is removed later in a stage that runs to its end.
  EXPECT_FALSE(d.dir.exists("temp.dbf"));
  EXPECT_FALSE(d.dir.exists("wftemp1.dbf"));
  EXPECT_EQ(scratch_files(d), "");
  EXPECT_EQ(d.dir.read("matrix.txt"), "1,1,1\r\n1,0,2\r\n\x1A");
  // The vertex factors: ln of each word's sum over the rows of matrix.dbf (2, 1 and 3).
  print.close();
  EXPECT_EQ(d.dir.read("cosine.dat"),
            "\r\n*Vertices 3"
            "\r\n1 \"Network\" 0.0 0.0 0.0  x_fact 0.693147 y_fact 0.693147"
            "\r\n2 \"Graph\" 0.0 0.0 0.0  x_fact 0.000000 y_fact 0.000000"
            "\r\n3 \"3D\" 0.0 0.0 0.0  x_fact 1.098612 y_fact 1.098612"
            "\r\n*Matrix \r\n0.000000 0.707107 0.948683 \r\n0.707107 0.000000 0.447214 "
            "\r\n0.948683 0.447214 0.000000 ");
  ASSERT_EQ(d.display.waits.size(), 1u);
  expect_screen(d.display.waits[0], "summary");
  EXPECT_EQ(d.display.waits[0].cursor_row(), 17);
  EXPECT_EQ(d.display.waits[0].cursor_column(), 28);
}

// The loop over titles has the 2 rows of matrix.dbf as its total, the others the 3 words.
TEST(CosineStage, ReportsTheProgressOfItsLongLoops) {
  SimilarityDir d;
  d.make_words({"NETWORK", "GRAPH", "3D"});
  d.make_table("matrix", 3, 7, 0, {{1, 1, 1}, {1, 0, 2}});
  d.keys.type("x");
  PrintOutput print;
  ASSERT_EQ(d.run_stage(print), StageEnd::kNormal);
  // Each loop counts its rows from 0, rising, below its total.
  const struct {
    const char* stage;
    int64_t total;
  } loops[] = {{"Summing word pairs in titles", 2}, {"Writing co-occurrences", 3},
               {"Writing cosines", 3}, {"Writing coocc.dat", 3}, {"Writing cosine.dat", 3}};
  for (const auto& loop : loops) EXPECT_EQ(d.host.progress_fault(loop.stage, loop.total), "");
  // matrix.txt comes from the lines made during the pass: matrix.dbf is not read again.
  EXPECT_EQ(d.host.progress_fault("Exporting matrix.txt", 2), "no report of Exporting matrix.txt");
}

// The lines made during the pass cannot serve here, so the export has to go back to matrix.dbf.
// Column 2 still has the 1 of its first row, so the pass does not stop.
TEST(CosineStage, CellsBelowTheFloorAreWrittenIntoMatrixDbf) {
  SimilarityDir d;
  d.make_words({"NETWORK", "GRAPH", "3D"});
  d.make_table("matrix", 3, 7, 0, {{1, 1, 1}, {1, 0, 2}});
  TableHandle matrix = d.store->open("matrix");
  matrix->go_to(2);
  matrix->put(2, "");  // a blank cell reads 0, below the floor 1
  matrix.close();
  d.keys.type("x");
  PrintOutput print;
  ASSERT_EQ(d.run_stage(print), StageEnd::kNormal);
  EXPECT_EQ(d.dir.read("matrix.txt"), "1,1,1\r\n1,0,2\r\n\x1A");
  // Row 2, field 2: the cell blanked above now holds the text of 0, so the export has changed the
  // data table itself.
  EXPECT_EQ(d.rows("matrix")[1][1], "      0");
}

// The second word is 0 in both rows. The stage returns right after the pass, before it writes any
// of the text files, so their old contents must survive.
TEST(CosineStage, WordInNoTitleStopsAndLeavesTheFilesOfAnEarlierRun) {
  SimilarityDir d;
  d.make_words({"NETWORK", "GRAPH", "3D"});
  d.make_table("matrix", 3, 7, 0, {{1, 0, 1}, {1, 0, 2}});
  for (const char* file : {"coocc.dat", "cosine.dat", "labels.sps", "matrix.txt"}) d.dir.write(file, "earlier run");
  d.keys.type("x");
  PrintOutput print;
  EXPECT_EQ(d.run_stage(print), StageEnd::kStop);
  print.close();

  for (const char* file : {"coocc.dat", "cosine.dat", "labels.sps", "matrix.txt"}) {
    EXPECT_EQ(d.dir.read(file), "earlier run") << file;
  }
  EXPECT_EQ(scratch_files(d), "");
  ASSERT_EQ(d.display.waits.size(), 1u);
  expect_screen(d.display.waits[0], "zero_column_stop");
  // The cosine run clears the screen after the key, unlike the observed/expected run.
  EXPECT_EQ(d.console.screen().plain_text(), "");
  // The structure table stays after a stop, with one row per word; the width of 10 is that of the
  // cosine cells.
  EXPECT_EQ(d.rows("temp").size(), 3u);
  EXPECT_EQ(d.rows("temp")[2][2], " 10");
}

// A default PassResult stands for a run on one word, for which the pass returns means and bounds
// of 0.
TEST(SummaryScreen, SingleWordShowsZeros) {
  SimilarityDir d;
  d.keys.type("x");
  show_summary(d.console, PassResult{});
  ASSERT_EQ(d.display.waits.size(), 1u);
  const Screen& s = d.display.waits[0];
  EXPECT_EQ(s.row_text(10).substr(5, 57), "The mean of the cosine of the lower triangle is  :  0.000");
  EXPECT_EQ(s.row_text(11).substr(5, 57), "but when the zeros are not included (cosine > 0) :  0.000");
  // The lower and the upper bound, both 0 here, with three decimals.
  EXPECT_EQ(s.row_text(13).substr(5, 43), "Pearson's r = 0 for  0.000 < cosine < 0.000");
}

}  // namespace
}  // namespace hl::testing
