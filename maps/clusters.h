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

/// A network as lists of links: per word its neighbours in ascending order with the
/// strengths of the links, only those above 0 and none to the word itself, each link listed
/// from both its words. What the clusters are found on; a sparse network gives it directly.
struct LinkLists {
  std::vector<size_t> start{0};  ///< per word where its links begin, and one past the last
  std::vector<int> neighbour;
  std::vector<double> weight;
  size_t size() const { return start.size() - 1; }
};

/// The links of a network's strengths (`cosine`).
LinkLists link_lists(const WordNetwork& network);

/// Deterministic: the same network gives the same clusters on every run and machine.
Clustering find_clusters(const WordNetwork& network, const ClusterOptions& options = {});
/// The same from the network's links, which it takes over.
Clustering find_clusters(LinkLists links, const ClusterOptions& options = {});

/// Weighted modularity Q of a partition of the cosine network, resolution 1.
double modularity(const WordNetwork& network, const std::vector<int>& cluster);

}  // namespace hl
