// The clusters and the coordinates of a small network, to the last bit. The layout and the
// clustering use only +, -, *, / and sqrt, which IEEE 754 rounds the same everywhere, so
// these values hold on every machine as long as nothing fuses a multiply and an add
// (the build turns contraction off) or reorders a sum.
#include <gtest/gtest.h>

#include <ios>
#include <string>
#include <vector>

#include "maps/clusters.h"
#include "maps/layout.h"
#include "maps/word_network.h"

namespace hl {
namespace {

size_t group(size_t i) { return (i * 5) % 12 / 4; }

// Twelve words: three groups of four, interleaved, with cosines of different strengths within, a few
// weak links across, so that the clustering moves words and the forces do not cancel.
WordNetwork twelve_words() {
  WordNetwork n;
  const size_t k = 12;
  for (size_t i = 0; i < k; ++i) {
    n.words.push_back("W" + std::to_string(i + 1));
    n.labels.push_back(n.words.back());
    n.varnames.push_back("v" + std::to_string(i + 1));
    n.frequency.push_back(double(5 + 3 * i));
  }
  n.cosine.assign(k * k, 0);
  n.coocc.assign(k * k, 0);
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) {
      double c = 0;
      if (group(i) == group(j)) c = 0.2 + 0.05 * double((i * 7 + j * 3) % 7);
      else if ((i + 2 * j) % 5 == 0) c = 0.03 * double(1 + (i * j) % 9);
      n.cosine[i * k + j] = n.cosine[j * k + i] = c;
      n.coocc[i * k + j] = n.coocc[j * k + i] = c * 20;
    }
  return n;
}

// With a multiply and an add fused (-march=haswell -ffp-contract=fast) the first point
// comes out at (-0x1.48c5d8p+2, -0x1.f19df4p+0) and no point keeps its place.
TEST(MapGolden, ClustersAndCoordinatesAreExactlyTheseOnEveryMachine) {
  const WordNetwork network = twelve_words();
  const Clustering clustering = find_clusters(network);
  EXPECT_EQ(clustering.cluster, (std::vector<int>{1, 2, 3, 1, 3, 1, 2, 3, 2, 3, 1, 2}));
  EXPECT_EQ(clustering.count, 3);
  EXPECT_EQ(clustering.modularity, 0x1.0d17035ba8285p-1);
  const std::vector<MapPoint> points = layout_map(network, clustering);
  const std::vector<MapPoint> expected = {
      {-0x1.53a146p+2, -0x1.00ddc4p+1}, {0x1.34cbb4p-1, -0x1.4a67a4p-4},
      {0x1.f340ap+1, -0x1.2874eep-3},   {-0x1.370794p+2, -0x1.83cd4ap+0},
      {0x1.bb1568p+1, -0x1.f5a43ap-3},  {-0x1.69e3e8p+2, -0x1.662e1p+0},
      {0x1.a67ab6p-3, 0x1.31cb9ap-2},   {0x1.7fe4e6p+1, 0x1.6af9eap-3},
      {0x1.3024p-1, 0x1.77e59cp-2},     {0x1.cf6ca4p+1, 0x1.8cdb2p-3},
      {-0x1.70ac86p+2, -0x1.e2e08ap+0}, {-0x1.007c18p-3, -0x1.a0bc2ep-8}};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].x, expected[i].x) << "word " << i + 1 << ": " << std::hexfloat << points[i].x;
    EXPECT_EQ(points[i].y, expected[i].y) << "word " << i + 1 << ": " << std::hexfloat << points[i].y;
  }
}

}  // namespace
}  // namespace hl
