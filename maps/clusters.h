// Themes: the words grouped by maximising the weighted modularity of the cosine network.
#pragma once

#include <vector>

#include "maps/word_network.h"

namespace hl {

struct Clustering {
  std::vector<int> cluster;  ///< per word, 1 = the largest cluster, numbered downwards
  int count = 0;             ///< number of clusters
  double modularity = 0;     ///< weighted modularity of the partition, at its resolution
};

struct ClusterOptions {
  /// Above 1 gives more and smaller clusters, below 1 fewer and larger ones.
  double resolution = 1;
  /// Clusters of fewer words are merged into the cluster they are most linked with.
  int min_cluster_size = 1;
};

/// Deterministic: the same network gives the same clusters on every run and machine.
Clustering find_clusters(const WordNetwork& network, const ClusterOptions& options = {});

/// Weighted modularity Q of a partition of the cosine network, resolution 1.
double modularity(const WordNetwork& network, const std::vector<int>& cluster);

}  // namespace hl
