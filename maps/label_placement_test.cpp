/*
 * Checks the label placer on small hand-made pictures. The overlap counter is tested first on
 * fixed boxes, and the crowded-row test then uses it to judge the boxes the placer returns.
 */
#include "maps/label_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace hl {
namespace {

TEST(OverlappingBoxes, CountsBoxesThatShareArea) {
  const struct {
    std::vector<LabelBox> boxes;
    // Boxes are counted, not pairs: in the chain the first and third do not meet, yet all three
    // count, because the middle one, from x 5 to 15, cuts into both.
    size_t overlapping;
  } cases[] = {
      {{}, 0},
      {{{0, 0, 10, 5}, {10, 0, 10, 5}}, 0},                  // touching edges
      {{{0, 0, 10, 5}, {9.5, 4.5, 10, 5}}, 2},               // a corner shared
      {{{0, 0, 10, 5}, {5, 0, 10, 5}, {12, 0, 10, 5}}, 3},   // a chain
      {{{0, 0, 10, 5}, {0, 6, 10, 5}, {30, 0, 1, 1}}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(overlapping_boxes(c.boxes), c.overlapping);
}

// A tight row of circles whose labels would all collide on the right side.
TEST(PlaceLabels, SpreadsLabelsOfACrowdedRowAroundTheirCircles) {
  std::vector<LabelRequest> requests;
  std::vector<size_t> order;
  std::vector<LabelBox> naive;
  for (size_t i = 0; i < 12; ++i) {
    const double cx = 100 + 30.0 * double(i % 6), cy = 100 + 40.0 * double(i / 6);
    requests.push_back({cx, cy, 4, 54, 14});
    // Centres stand 30 apart and labels are 54 wide, so each runs into its neighbour in the row.
    naive.push_back({cx + 6, cy - 7, 54, 14});
    order.push_back(i);
  }
  ASSERT_EQ(overlapping_boxes(naive), 12u);
  const std::vector<LabelBox> boxes = place_labels(requests, order, 400, 300);
  EXPECT_LE(overlapping_boxes(boxes), 2u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const LabelRequest& q = requests[i];
    const LabelBox& b = boxes[i];
    EXPECT_DOUBLE_EQ(b.width, q.width);
    // The distance from the centre to the nearest point of the box, 0 on an axis where the box
    // spans the centre; the bound is 4 + 3 * 14 = 46.
    const double dx = std::max({b.x - q.cx, q.cx - (b.x + b.width), 0.0});
    const double dy = std::max({b.y - q.cy, q.cy - (b.y + b.height), 0.0});
    EXPECT_LT(std::hypot(dx, dy), q.r + 3 * q.height) << i;  // still beside its circle
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.y + b.height, 300);
  }
}

TEST(PlaceLabels, KeepsLabelsInsideThePictureAtItsEdge) {
  // To the right, the first label would end beyond 395 + 60 = 455; below, the second would end
  // beyond 295 + 14 = 309.
  const std::vector<LabelRequest> requests = {{395, 150, 3, 60, 14}, {5, 295, 3, 60, 14}};
  const std::vector<LabelBox> boxes = place_labels(requests, {0, 1}, 400, 300);
  EXPECT_LE(boxes[0].x + boxes[0].width, 400);
  EXPECT_GE(boxes[1].x, 0);
  EXPECT_LE(boxes[1].y + boxes[1].height, 300);
}

}  // namespace
}  // namespace hl
