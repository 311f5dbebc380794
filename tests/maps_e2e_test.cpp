// The network and map files in whole runs: every file read by igraph, networkx and the
// csv module and checked against the tables (tests/map_files_check.py), for the
// similarity stage and the observed/expected routine; the clusters against igraph's
// multilevel method, and the same files on every run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/hl_runner.h"
#include "tests/python_runner.h"

namespace hl::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKeys = "\n\n\n\nn\n\n\n";
// The same, answering y at the prompt of the observed/expected routine.
constexpr std::string_view kKeysForTheRoutine = "\n\n\ny\n\n";
const char* const kMapFiles[] = {"cosine.net", "coocc.net", "cosine.graphml", "vosviewer_map.txt",
                                 "vosviewer_network.txt", "clusters.csv", "themes.csv"};

bool has_readers() {
  return has_python_module("igraph") && has_python_module("networkx") && has_python_module("dbfread");
}

struct Modularity {
  double hl = -1, igraph = -1;
};

// Runs the checker on the files of `run` ("similarity" or "observed_expected").
Modularity check_map_files(const HlRunner& hl, const std::string& run) {
  int status = 0;
  const std::string got = run_in(hl.dir(), "/usr/bin/python3 '" HL_FIXTURES_DIR "/../map_files_check.py' . " + run, &status);
  EXPECT_EQ(status, 0) << got;
  Modularity q;
  const size_t at = got.find("modularity hl ");
  EXPECT_NE(at, std::string::npos) << got;
  if (at == std::string::npos) return q;
  std::istringstream in(got.substr(at + 14));
  std::string word;
  in >> q.hl >> word >> q.igraph;
  return q;
}

TEST(MapFilesRun, WorkedExampleFilesReadBackByTheNetworkTools) {
  if (!has_readers()) GTEST_SKIP() << "/usr/bin/python3 with igraph, networkx and dbfread is not installed";
  HlRunner hl;
  hl.write_file("words.txt", "network\ngraph\n3D\nR&D\nstatistics\n");
  hl.write_file("text.txt", "Network graph 3D\r\nnetworks 3D 3D\r\nR&D networks\r\nStatistics of R&D\r\n");
  const HlRunner::Result r = hl.run(kKeysForTheRoutine);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(hl.exists("cosine2.dbf")) << r.out;
  check_map_files(hl, "similarity");
  check_map_files(hl, "observed_expected");
  EXPECT_NE(hl.read_file("cosine.graphml").find("<data key=\"word\">R&amp;D</data>"), std::string::npos);
  EXPECT_NE(hl.read_file("cos_oe.net"), hl.read_file("cosine.net"));
}

TEST(MapFilesRun, RealTitlesClustersAtLeastAsGoodAsIgraphAndTheSameOnEveryRun) {
  const std::string data = HL_SHARED_DATA_DIR;
  if (!fs::exists(data + "/titles-medium.txt") || !fs::exists(data + "/words-300.txt"))
    GTEST_SKIP() << "the shared data is absent: " << data;
  if (!has_readers()) GTEST_SKIP() << "/usr/bin/python3 with igraph, networkx and dbfread is not installed";
  HlRunner first, second;
  for (const HlRunner* hl : {&first, &second}) {
    fs::copy_file(data + "/words-300.txt", hl->dir() / "words.txt");
    fs::copy_file(data + "/titles-medium.txt", hl->dir() / "text.txt");
    const HlRunner::Result r = hl->run(kKeys);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const Modularity q = check_map_files(first, "similarity");
  std::cout << "modularity of the cosine network: hl " << q.hl << ", igraph multilevel " << q.igraph << "\n";
  RecordProperty("modularity_hl", std::to_string(q.hl));
  RecordProperty("modularity_igraph", std::to_string(q.igraph));
  EXPECT_GT(q.igraph, 0);
  EXPECT_GE(q.hl, q.igraph * 0.99);
  for (const char* file : kMapFiles) EXPECT_EQ(first.read_file(file), second.read_file(file)) << file;
  // Every link's p-value against scipy's hypergeometric law.
  int status = 0;
  const std::string links =
      run_in(first.dir(), "/usr/bin/python3 '" HL_FIXTURES_DIR "/../map_links_check.py' .", &status);
  EXPECT_EQ(status, 0) << links;
  std::cout << links;
}

// The layout keeps neighbours near: of each word's 5 strongest links, on average at least
// as many stand among its 5 nearest words on the map as in igraph's Fruchterman-Reingold
// layout of the same weighted graph.
TEST(MapFilesRun, LayoutKeepsStrongNeighboursNearAtLeastAsWellAsIgraph) {
  const std::string data = HL_SHARED_DATA_DIR;
  if (!fs::exists(data + "/titles-medium.txt") || !fs::exists(data + "/words-300.txt"))
    GTEST_SKIP() << "the shared data is absent: " << data;
  if (!has_readers()) GTEST_SKIP() << "/usr/bin/python3 with igraph, networkx and dbfread is not installed";
  HlRunner hl;
  fs::copy_file(data + "/words-300.txt", hl.dir() / "words.txt");
  fs::copy_file(data + "/titles-medium.txt", hl.dir() / "text.txt");
  ASSERT_EQ(hl.run(kKeys).status, 0);
  int status = 0;
  const std::string got = run_in(hl.dir(), "/usr/bin/python3 '" HL_FIXTURES_DIR "/../map_neighbours_check.py' .", &status);
  ASSERT_EQ(status, 0) << got;
  std::istringstream in(got.substr(got.find("neighbours hl ") + 14));
  double ours = -1, theirs = -1;
  std::string word;
  in >> ours >> word >> theirs;
  std::cout << got;
  EXPECT_GE(ours, theirs) << got;
}

// correspondence.csv against numpy's SVD of the titles × words counts of matrix.mtx, to
// 1e-6: coordinates (up to each axis's sign), inertia shares, contributions, quality.
// titles-small with words-50: 50 words, some far from the rest; blank lines among the titles.
TEST(MapFilesRun, CorrespondenceAnalysisIsNumpysSvd) {
  const std::string data = HL_SHARED_DATA_DIR;
  if (!fs::exists(data + "/titles-small.txt") || !fs::exists(data + "/words-50.txt"))
    GTEST_SKIP() << "the shared data is absent: " << data;
  if (!has_python_module("numpy") || !has_python_module("scipy")) GTEST_SKIP() << "numpy and scipy are not installed";
  HlRunner hl;
  fs::copy_file(data + "/words-50.txt", hl.dir() / "words.txt");
  fs::copy_file(data + "/titles-small.txt", hl.dir() / "text.txt");
  ASSERT_EQ(hl.run("", std::vector<std::string>{"run", "--tables", "words"}).status, 0);
  int status = 0;
  const std::string got =
      run_in(hl.dir(), "/usr/bin/python3 '" HL_FIXTURES_DIR "/../correspondence_check.py' .", &status);
  EXPECT_EQ(status, 0) << got;
  std::cout << got;
}

}  // namespace
}  // namespace hl::testing
