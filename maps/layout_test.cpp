/*
 * Checks the layout by properties of its points rather than by stored coordinates: linked words
 * end up closer than unlinked ones, repeated runs agree exactly, and networks without links still
 * give finite points.
 */
#include "maps/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "maps/map_test_network.h"

namespace hl {
namespace {

double distance(const MapPoint& a, const MapPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(LayoutMap, PlacesLinkedWordsTogetherAndGroupsApart) {
  const WordNetwork network = testing::two_group_network();
  const std::vector<MapPoint> points = layout_map(network, testing::two_group_clusters());
  ASSERT_EQ(points.size(), network.size());
  double within = 0, across = 0;
  int nw = 0, na = 0;
  for (size_t i = 0; i < 6; ++i)
    for (size_t j = i + 1; j < 6; ++j) {
      // Words 0 to 2 form one group and 3 to 5 the other, so i / 3 names the group; this gives 6
      // pairs within and 9 across, hence the comparison of means.
      if (i / 3 == j / 3) within += distance(points[i], points[j]), ++nw;
      else across += distance(points[i], points[j]), ++na;
    }
  EXPECT_LT(within / nw, 0.6 * across / na);
  // The word linked to none stays in the frame, and no two words share a spot.
  double reach = 0;
  for (size_t i = 0; i < 6; ++i) reach = std::max(reach, distance(points[i], points[0]));
  EXPECT_TRUE(std::isfinite(points[6].x) && std::isfinite(points[6].y));
  EXPECT_LT(distance(points[6], points[0]), 4 * reach);
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j) EXPECT_GT(distance(points[i], points[j]), 1e-3);
}

TEST(LayoutMap, GivesTheSamePointsEveryTime) {
  const WordNetwork network = testing::two_group_network();
  const std::vector<MapPoint> a = layout_map(network, testing::two_group_clusters());
  const std::vector<MapPoint> b = layout_map(network, testing::two_group_clusters());
  for (size_t i = 0; i < a.size(); ++i) {
    // Compared without a tolerance, since the layout uses no random numbers and adds its floats in
    // a fixed order.
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
  }
}

TEST(LayoutMap, HandlesNetworksWithoutLinks) {
  // Sizes 0 and 1 return early. With 2 words the pair forces run only in the scalar tail, while
  // with 9 the first word has eight partners and fills one whole vector block.
  for (size_t k : {0u, 1u, 2u, 9u}) {
    WordNetwork network;
    network.words.assign(k, "W");
    network.labels.assign(k, "W");
    network.frequency.assign(k, 1);
    network.cosine.assign(k * k, 0);
    network.coocc.assign(k * k, 0);
    const std::vector<MapPoint> points = layout_map(network, Clustering{});
    ASSERT_EQ(points.size(), k);
    for (const MapPoint& p : points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << k;
  }
}

}  // namespace
}  // namespace hl
