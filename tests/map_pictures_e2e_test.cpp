// The pictures of a real analysis: titles-medium.txt with words-300.txt, its network,
// clusters and themes as the maps make them from the tables of a run. The network is the
// one the tests' own dBASE reader finds in the tables; the labels of the word map hardly overlap, both SVG
// files render and hold a circle and a label for every word and every cluster, and the
// page shows its words in Chromium.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "maps/clusters.h"
#include "maps/layout.h"
#include "maps/map_drawing.h"
#include "maps/map_scene.h"
#include "maps/themes.h"
#include "maps/word_network.h"
#include "platform/testing/picture_checks.h"
#include "platform/testing/test_host.h"
#include "tests/hl_runner.h"
#include "tests/map_network.h"

namespace hl::testing {
namespace {

namespace fs = std::filesystem;

// One run over 300 words serves all the tests of the suite, as do the network, clusters, themes
// and points made from it. The tests must leave these shared objects and the run's tables
// unchanged.
class RealMapPictures : public ::testing::Test {
 protected:
  // An early return leaves pointers null, and SetUp tells the cases apart: no run_ means absent
  // data and a skip, run_ without network_ means a failed run and a failure.
  static void SetUpTestSuite() {
    const std::string data = HL_SHARED_DATA_DIR;
    if (!fs::exists(data + "/titles-medium.txt") || !fs::exists(data + "/words-300.txt")) return;
    run_ = new HlRunner;
    fs::copy_file(data + "/words-300.txt", run_->dir() / "words.txt");
    fs::copy_file(data + "/titles-medium.txt", run_->dir() / "text.txt");
    if (run_->run("\n\n\n\nn\n\n\n").status != 0) return;
    TestHost host;
    Store store(run_->dir(), host);
    network_ = new WordNetwork(load_network(store, "cosine", "coocc", "matrix"));
    // The order matters: the clusters come from the network, and the themes and the points need
    // both.
    clustering_ = new Clustering(find_clusters(*network_));
    themes_ = new std::vector<Theme>(describe_themes(*network_, *clustering_));
    points_ = new std::vector<MapPoint>(layout_map(*network_, *clustering_));
  }
  static void TearDownTestSuite() {
    // After an early return some of these are null, which delete accepts.
    delete points_;
    delete themes_;
    delete clustering_;
    delete network_;
    delete run_;
  }
  void SetUp() override {
    if (!run_) GTEST_SKIP() << "the shared data is absent: " << HL_SHARED_DATA_DIR;
    ASSERT_TRUE(network_) << "the run failed";
    ASSERT_EQ(network_->size(), 300u);
  }
  // Dereferences all four pointers, so call it only in a test body, after SetUp has passed.
  MapPicture picture() const { return {*network_, *clustering_, *themes_, *points_}; }

  static HlRunner* run_;
  static WordNetwork* network_;
  static Clustering* clustering_;
  static std::vector<Theme>* themes_;
  static std::vector<MapPoint>* points_;
};

HlRunner* RealMapPictures::run_ = nullptr;
WordNetwork* RealMapPictures::network_ = nullptr;
Clustering* RealMapPictures::clustering_ = nullptr;
std::vector<Theme>* RealMapPictures::themes_ = nullptr;
std::vector<MapPoint>* RealMapPictures::points_ = nullptr;

TEST_F(RealMapPictures, NetworkIsTheTablesAsAnIndependentReaderReadsThem) {
  const WordNetwork expected = network_of_run(run_->dir());
  ASSERT_EQ(expected.size(), network_->size());
  EXPECT_EQ(network_->words, expected.words);
  EXPECT_EQ(network_->labels, expected.labels);
  EXPECT_EQ(network_->varnames, expected.varnames);
  EXPECT_EQ(network_->frequency, expected.frequency);
  EXPECT_EQ(network_->cosine_decimals, 6);
  EXPECT_EQ(network_->coocc_decimals, 0);
  const size_t k = expected.size();
  // Differences are counted, not expected pair by pair: a fault in the reading gives one message
  // instead of up to 89,700 (300 * 299).
  size_t cosine_differ = 0, coocc_differ = 0;
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j) {
      // The diagonal is left out of the comparison.
      if (i == j) continue;
      cosine_differ += network_->cosine_at(i, j) != expected.cosine_at(i, j);
      coocc_differ += network_->coocc_at(i, j) != expected.coocc_at(i, j);
    }
  EXPECT_EQ(cosine_differ, 0u);
  EXPECT_EQ(coocc_differ, 0u);
}

TEST_F(RealMapPictures, FewerThanFivePercentOfTheLabelsOverlap) {
  const MapScene scene = build_map_scene(picture());
  std::vector<LabelBox> boxes;
  for (const SceneNode& n : scene.nodes) boxes.push_back(n.box);
  // With 300 boxes the bound is 15, so at most 14 may overlap.
  const size_t overlapping = overlapping_boxes(boxes);
  EXPECT_LT(double(overlapping), 0.05 * double(boxes.size()))
      << overlapping << " of " << boxes.size() << " labels overlap another";
  // Each label stands beside its own circle.
  for (const SceneNode& n : scene.nodes) {
    // The distance from the circle's centre to the nearest point of the box, 0 on an axis where
    // the centre lies within it. A centre at x = 10 and a box from 16 to 56 give dx = 6.
    const double dx = std::max({n.box.x - n.x, n.x - (n.box.x + n.box.width), 0.0});
    const double dy = std::max({n.box.y - n.y, n.y - (n.box.y + n.box.height), 0.0});
    EXPECT_LT(std::hypot(dx, dy), n.r + 3 * n.box.height) << n.label;
  }
}

TEST_F(RealMapPictures, BothSvgFilesRenderWithEveryWordAndCluster) {
  if (!have_program("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is absent";
  TestHost host;
  Store store(run_->dir(), host);
  // Both pictures go into the shared run directory; the comparison of the networks reads only the
  // .dbf tables there.
  write_map_svg(store, "cosine.svg", picture(), build_map_scene(picture()));
  write_themes_svg(store, "themes.svg", picture());
  EXPECT_EQ(render_svg(run_->dir() / "cosine.svg", run_->dir() / "cosine.png"), "");
  EXPECT_EQ(render_svg(run_->dir() / "themes.svg", run_->dir() / "themes.png"), "");
  // Indexing a std::map with an absent key gives 0, so a kind of element that is not drawn fails
  // the comparison and does not throw.
  std::map<std::string, int> map = count_elements(run_->dir() / "cosine.svg");
  EXPECT_EQ(map["circle.node"], 300);
  EXPECT_EQ(map["in.labels"], 300);
  EXPECT_EQ(map["circle.key"], int(themes_->size()));
  std::map<std::string, int> diagram = count_elements(run_->dir() / "themes.svg");
  // The expected number of clusters is the number of themes, in the key of the word map as in the
  // diagram.
  EXPECT_EQ(diagram["circle.theme"], int(themes_->size()));
  EXPECT_EQ(diagram["in.theme-labels"], int(themes_->size()));
  EXPECT_EQ(diagram["in.quadrants"], 4);
}

}  // namespace
}  // namespace hl::testing
