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
#include "maps/sample_network.h"

namespace hl {

struct ClusterStability {
  int resamples = 0;           ///< 0 when none were drawn
  std::vector<double> cluster; ///< per cluster number - 1
  std::vector<double> word;    ///< per word
};

/// Draws `options.resamples` samples, each from its own seed, and clusters each on up to
/// `threads` threads; the clusters do not depend on the threads. They need not wait for the
/// clusters of all the titles, which they are matched with afterwards.
std::vector<Clustering> cluster_samples(const TitleCounts& titles, const MapOptions& options, unsigned threads);

/// The stability of `clustering` among the clusters of the samples.
ClusterStability match_samples(const Clustering& clustering, const std::vector<Clustering>& samples);

/// Both in one.
ClusterStability resample_clusters(const TitleCounts& titles, const Clustering& clustering,
                                   const MapOptions& options, unsigned threads);

}  // namespace hl
