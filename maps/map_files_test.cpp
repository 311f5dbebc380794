/*
 * Runs the similarity stage on three titles and five words, then calls write_map_files and
 * compares the files left in the test directory with expected texts. The stage has to end first,
 * because the map files are made from its tables. The directory, the host that records the errors
 * and the store sit together in one SimilarityDir. The failure tests swap that store for one built
 * on an environment whose writes fail, and then check both the recorded errors and what is left on
 * disk.
 */
#include "maps/map_files.h"

#include <gtest/gtest.h>

#include "platform/testing/store_test_util.h"
#include "similarity/similarity_stage.h"
#include "similarity/similarity_test_util.h"

namespace hl::testing {
namespace {

// The worked example through the similarity stage, with two words whose labels need
// escaping or conversion: R&D, and a code page 437 byte.
class MapFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A hex escape takes in every hex digit that follows it. \x82 ends here only because T is not
    // one; a word going on with A to F would need its literal split.
    d.make_words({"NETWORK", "GRAPH", "3D", "R&D", "\x82T"});
    // Rows are titles, columns are words. NETWORK is (1, 1, 0) and 3D is (1, 2, 0), so they
    // co-occur 1*1 + 1*2 = 3 times and their cosine is 3 / (sqrt 2 * sqrt 5) = 0.948683.
    d.make_table("matrix", 5, 7, 0, {{1, 1, 1, 0, 1}, {1, 0, 2, 1, 0}, {0, 0, 0, 1, 0}});
    d.keys.type("x");
    PrintOutput print;
    // A fatal failure in SetUp keeps the test body from running, so no test reads tables of a
    // stage that did not end normally.
    ASSERT_EQ(d.run_stage(print), StageEnd::kNormal);
    print.close();
  }
  SimilarityDir d;
};

TEST_F(MapFilesTest, EdgeListsHoldThePairsAboveZeroAsTheirCellTexts) {
  write_map_files(*d.store, map_files_of(catalogue::kCosineRun));
  // Eight of the ten pairs are listed. GRAPH and R&D share no title, nor do R&D and the fifth
  // word, so 2 4 and 4 5 are absent.
  EXPECT_EQ(d.dir.read("cosine.net"),
            "*Vertices 5\n1 \"Network\"\n2 \"Graph\"\n3 \"3D\"\n4 \"R&d\"\n5 \"\xC3\xA9T\"\n*Edges\n"
            "1 2 0.707107\n1 3 0.948683\n1 4 0.500000\n1 5 0.707107\n2 3 0.447214\n2 5 1.000000\n"
            "3 4 0.632456\n3 5 0.447214\n");
  EXPECT_EQ(d.dir.read("coocc.net"),
            "*Vertices 5\n1 \"Network\"\n2 \"Graph\"\n3 \"3D\"\n4 \"R&d\"\n5 \"\xC3\xA9T\"\n*Edges\n"
            "1 2 1\n1 3 3\n1 4 1\n1 5 1\n2 3 1\n2 5 1\n3 4 2\n3 5 1\n");
  EXPECT_EQ(d.dir.read("vosviewer_network.txt"),
            "1\t2\t1\n1\t3\t3\n1\t4\t1\n1\t5\t1\n2\t3\t1\n2\t5\t1\n3\t4\t2\n3\t5\t1\n");
  const std::string graphml = d.dir.read("cosine.graphml");
  EXPECT_NE(graphml.find("<data key=\"label\">R&amp;d</data><data key=\"word\">R&amp;D</data>"), std::string::npos);
  EXPECT_NE(graphml.find("<data key=\"word\">\xC3\xA9T</data>"), std::string::npos);
  // The expected text stops at the p_value key: the value has to be there but is not pinned.
  EXPECT_NE(graphml.find("<edge source=\"n3\" target=\"n4\"><data key=\"cosine\">0.632456</data>"
                         "<data key=\"coocc\">2</data><data key=\"weight\">0.632456</data><data key=\"p_value\">"),
            std::string::npos);
  const std::string map = d.dir.read("vosviewer_map.txt");
  EXPECT_EQ(map.substr(0, map.find('\n')),
            "id\tlabel\tx\ty\tcluster\tweight<Occurrences>\tweight<Total link strength>");
  const std::string clusters = d.dir.read("clusters.csv");
  EXPECT_EQ(clusters.substr(0, clusters.find('\n')),
            "varname,label,cluster,frequency,degree,strength,total_link_strength,stability,share");
  // Network: frequency 2, linked to all four others, 0.707107 + 0.948683 + 0.500000 + 0.707107.
  EXPECT_NE(clusters.find("\nv1,Network,"), std::string::npos);
  EXPECT_NE(clusters.find(",2,4,2.862897,"), std::string::npos) << clusters;
  const std::string themes = d.dir.read("themes.csv");
  EXPECT_EQ(themes.substr(0, themes.find('\n')),
            "cluster,name,size,frequency,word1,word2,word3,word4,word5,centrality,density,"
            "callon_centrality,callon_density,centrality_rank,density_rank,stability");
}

// Words that a spreadsheet would run as formulas go into the CSV files as text, behind an
// apostrophe; the other cells stay as they are.
TEST(MapFilesCsv, WordsThatLookLikeFormulasAreWrittenAsText) {
  SimilarityDir d;
  d.make_words({"-BASED", "=SUM", "NETWORK", "@HOME", "+PLUS"});
  // The same counts as in the fixture; only the words differ, and they have to be set before the
  // stage runs.
  d.make_table("matrix", 5, 7, 0, {{1, 1, 1, 0, 1}, {1, 0, 2, 1, 0}, {0, 0, 0, 1, 0}});
  d.keys.type("x");
  PrintOutput print;
  ASSERT_EQ(d.run_stage(print), StageEnd::kNormal);
  print.close();
  write_map_files(*d.store, map_files_of(catalogue::kCosineRun));
  const std::string clusters = d.dir.read("clusters.csv");
  // Each text stops one character after the apostrophe, so the letter case of the label is left
  // open. NETWORK is the control that gets no apostrophe.
  for (const char* row : {"\nv1,'-", "\nv2,'=", "\nv3,Network,", "\nv4,'@", "\nv5,'+"})
    EXPECT_NE(clusters.find(row), std::string::npos) << row << " in " << clusters;
  const std::string themes = d.dir.read("themes.csv");
  for (const char* word : {",'-", ",'=", ",Network,", ",'@", ",'+"})
    EXPECT_NE(themes.find(word), std::string::npos) << word << " in " << themes;
  // This search covers the whole file, so a negative number in any column after the first would
  // fail it too.
  EXPECT_EQ(themes.find(",-"), std::string::npos) << themes;
}

// The observed/expected routine's names: its own tables and only its four files.
TEST_F(MapFilesTest, ObservedExpectedFilesComeFromTheRoutinesTables) {
  d.make_table("cosine2", 2, 10, 6, {{0, 0.44746}, {0.44746, 0}});
  d.make_table("coocc2", 2, 13, 3, {{0, 1.334}, {1.334, 0}});
  // From here the store's directory has two words, matching the 2 by 2 tables above.
  d.make_words({"NETWORK", "GRAPH"});
  // Marker texts under the cosine run's names: if the second run wrote to one of them, the marker
  // would be gone.
  for (const char* file : {"cosine.net", "coocc.net", "cosine.graphml", "vosviewer_map.txt"})
    d.dir.write(file, "the similarity stage's");
  write_map_files(*d.store, map_files_of(catalogue::kRatioRun));
  EXPECT_EQ(d.dir.read("cos_oe.net"), "*Vertices 2\n1 \"Network\"\n2 \"Graph\"\n*Edges\n1 2 0.447460\n");
  EXPECT_EQ(d.dir.read("coocc_oe.net"), "*Vertices 2\n1 \"Network\"\n2 \"Graph\"\n*Edges\n1 2 1.334\n");
  const std::string graphml = d.dir.read("cos_oe.graphml");
  EXPECT_NE(graphml.find("<data key=\"cosine\">0.447460</data><data key=\"coocc\">1.334</data>"), std::string::npos);
  EXPECT_NE(graphml.find("<data key=\"frequency\">2</data>"), std::string::npos) << graphml;
  for (const char* file : {"cosine.net", "coocc.net", "cosine.graphml", "vosviewer_map.txt"})
    EXPECT_EQ(d.dir.read(file), "the similarity stage's") << file;
  for (const char* file : {"vosviewer_network.txt", "clusters.csv", "themes.csv"})
    EXPECT_FALSE(d.dir.exists(file)) << file;
}

// A failed write shows the write error; Retry writes the whole file.
TEST_F(MapFilesTest, AFailedWriteIsRetriedAndTheFileComesWhole) {
  write_map_files(*d.store, map_files_of(catalogue::kCosineRun));
  const std::string want = d.dir.read("cosine.net");
  // The old text makes sure that the final comparison sees a newly written file and not the one
  // from the first call.
  d.dir.write("cosine.net", "old");
  TestEnv env;
  env.failing_writes = 1;
  d.host.answers = {ErrorChoice::kRetry};
  d.store = std::make_unique<Store>(d.dir.path(), d.host, env);
  // Only cosine_net is named among the outputs, so the single failing write falls on that file.
  MapFiles one;
  one.cosine_table = "cosine";
  one.coocc_table = "coocc";
  one.frequency_table = "matrix";
  one.cosine_net = "cosine.net";
  write_map_files(*d.store, one);
  ASSERT_EQ(d.host.errors.size(), 1u);
  EXPECT_EQ(d.host.errors[0].kind, ErrorKind::kWrite);
  EXPECT_EQ(d.host.errors[0].operation, "cosine.net");
  EXPECT_EQ(d.dir.read("cosine.net"), want);
}

// Quit on the write error of the first file, while the clusters and the layout are still
// being worked out beside it: the run ends there, the old files stay, nothing else is
// written.
TEST_F(MapFilesTest, QuitOnAWriteErrorEndsTheFilesWithTheOldOnesKept) {
  d.dir.write("cosine.net", "old");
  TestEnv env;
  env.disk_full = true;
  d.store = std::make_unique<Store>(d.dir.path(), d.host, env);
  EXPECT_THROW(write_map_files(*d.store, map_files_of(catalogue::kCosineRun)), RunQuit);
  // Many files are named, yet one error is recorded: nothing after the first failure was tried.
  ASSERT_EQ(d.host.errors.size(), 1u);
  EXPECT_EQ(d.host.errors[0].operation, "cosine.net");
  EXPECT_EQ(d.dir.read("cosine.net"), "old");
  EXPECT_FALSE(std::filesystem::exists(d.dir.path() / "cosine.graphml"));
}

}  // namespace
}  // namespace hl::testing
