// Where each word stands on the map: a deterministic force-directed layout of the cosine
// network, the same coordinates for the SVG and HTML maps, GraphML and VOSviewer.
#pragma once

#include <vector>

#include "maps/clusters.h"
#include "maps/word_network.h"

namespace hl {

struct MapPoint {
  double x = 0;
  double y = 0;
};

/// One point per word; deterministic (no random numbers).
std::vector<MapPoint> layout_map(const WordNetwork& network, const Clustering& clustering);

}  // namespace hl
