// How the maps are made from a finished run's tables: the link strengths, the clusters and
// how many links are drawn. The run makes them with the defaults; `hl map` with its options.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "maps/clusters.h"
#include "maps/normalization.h"

namespace hl {

struct MapOptions {
  Normalization normalization = Normalization::kCosine;
  ClusterOptions clusters;
  /// The strongest links drawn in the pictures; the network files keep every link.
  size_t links = 1000;
  /// Only the links that pass the false discovery rate `fdr` are drawn.
  bool significant_links = false;
  double fdr = 0.01;
  /// First years of the periods (ascending); empty for none.
  std::vector<int> periods;
  /// Bootstrap samples of the titles for the clusters' stability; 0 for none.
  int resamples = 100;
};

/// "normalization=cosine resolution=1 min-cluster-size=1 links=1000 resamples=100", for the
/// files' headers; the resamples only where the titles were drawn again.
std::string map_options_text(const MapOptions& options, bool resampled);

}  // namespace hl
