// How far the clusters can be trusted: the titles drawn again with replacement, the pair
// sums recounted from the occurrence list and the words clustered again, many times.
// A cluster's stability is the mean Jaccard similarity of its best match among each
// sample's clusters (Hennig 2007: above about 0.75 stable, below 0.5 not a real cluster);
// a word's share is the fraction of samples in which it stays in that best match.
#pragma once

#include <cstdint>
#include <vector>

#include "maps/clusters.h"
#include "maps/map_options.h"
#include "maps/word_network.h"
#include "platform/store/occurrence_list.h"

namespace hl {

struct ClusterStability {
  int resamples = 0;           ///< 0 when none were drawn
  std::vector<double> cluster; ///< per cluster number - 1
  std::vector<double> word;    ///< per word
};

/// The titles of a list held flat in memory, each title's words below `words` only.
struct TitleCounts {
  int words = 0;
  int64_t titles = 0;                ///< all titles, those without a word included
  std::vector<uint32_t> start{0};    ///< per title holding a word, where its words begin
  std::vector<Occurrence> occurrences;
};
TitleCounts flatten_counts(const OccurrenceList& counts, int words);

/// The network of the titles weighted by `weight` (one per title of `titles.start`, or
/// empty for 1 each): frequencies, co-occurrences and cosines as the run computes them,
/// then the strengths of `normalization`. With the cosines the co-occurrences are left
/// out (empty).
WordNetwork network_of_titles(const TitleCounts& titles, const std::vector<uint32_t>& weight,
                              Normalization normalization);

/// Draws `options.resamples` samples, each from its own seed, on up to `threads` threads;
/// the result does not depend on the threads.
ClusterStability resample_clusters(const TitleCounts& titles, const Clustering& clustering,
                                   const MapOptions& options, unsigned threads);

}  // namespace hl
