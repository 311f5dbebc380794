// The clusters as themes: their size, top words, centrality and density, for themes.csv and
// the strategic diagram.
#pragma once

#include <vector>

#include "maps/clusters.h"
#include "maps/word_network.h"

namespace hl {

struct Theme {
  int number = 0;              ///< the cluster's number
  int size = 0;                ///< its words
  double frequency = 0;        ///< the sum of its words' frequencies
  std::vector<int> top_words;  ///< up to five word indices, most frequent first
  double centrality = 0;       ///< sum of cosines between its words and all words outside it
  double density = 0;          ///< mean cosine over the pairs inside it; 0 for one word
};

/// One theme per cluster, in cluster order.
std::vector<Theme> describe_themes(const WordNetwork& network, const Clustering& clustering);

}  // namespace hl
