// Placeholder until the modularity clustering lands: every word in one cluster.
#include "maps/clusters.h"

namespace hl {

Clustering find_clusters(const WordNetwork& network) {
  Clustering c;
  c.cluster.assign(network.size(), 1);
  c.count = network.size() > 0 ? 1 : 0;
  return c;
}

double modularity(const WordNetwork&, const std::vector<int>&) { return 0; }

}  // namespace hl
