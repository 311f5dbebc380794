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
  /// The cluster's name: up to five word indices, the most central first (the highest sum
  /// of link strength to the cluster's other words), a phrase in the place of the terms
  /// inside it.
  std::vector<int> top_words;
  double centrality = 0;       ///< sum of cosines between its words and all words outside it
  double density = 0;          ///< mean cosine over the pairs inside it; 0 for one word
  /// Callon's measures on the equivalence index e_ij = c_ij² / (c_i c_j) of the
  /// co-occurrences: 10 × the sum of e over the links to words outside, and 100 × the sum
  /// of e over the pairs inside divided by the words.
  double callon_centrality = 0;
  double callon_density = 0;
  /// Where Callon's measures stand among the themes: 0 the lowest, 1 the highest (ties share
  /// the mean of their places); 0.5 for a single theme. themes.csv gives them; the strategic
  /// diagram plots the measures themselves.
  double centrality_rank = 0.5;
  double density_rank = 0.5;
};

/// One theme per cluster, in cluster order. Callon's measures need the co-occurrences and
/// frequencies of the network; without them they are 0.
std::vector<Theme> describe_themes(const WordNetwork& network, const Clustering& clustering);

}  // namespace hl
