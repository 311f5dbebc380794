// Placeholder until the force-directed layout lands: the words evenly on a circle.
#include "maps/layout.h"

#include <cmath>

namespace hl {

std::vector<MapPoint> layout_map(const WordNetwork& network, const Clustering&) {
  std::vector<MapPoint> points(network.size());
  const double step = 2 * M_PI / double(points.empty() ? 1 : points.size());
  for (size_t i = 0; i < points.size(); ++i)
    points[i] = {std::cos(step * double(i)), std::sin(step * double(i))};
  return points;
}

}  // namespace hl
