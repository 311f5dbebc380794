// The network of the titles as the occurrence list counts them, and again for a sample of
// the titles drawn with replacement. A sample sums only the pairs of words that share a
// title at all, found once and shared by every sample, and gives the clusters its links
// as lists: no k × k matrix per sample.
#pragma once

#include <cstdint>
#include <vector>

#include "maps/clusters.h"
#include "maps/normalization.h"
#include "maps/word_network.h"
#include "platform/store/occurrence_list.h"

namespace hl {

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

/// The pairs of words that share a title, and per title the pairs it holds.
class TitlePairs {
 public:
  explicit TitlePairs(const TitleCounts& titles);

  /// What one thread reuses from sample to sample.
  struct Scratch {
    std::vector<double> frequency, square, pair_sum;
  };

  /// The links of the titles weighted by `weight` (one per title of `titles.start`) in the
  /// strengths of `normalization`: the same values, and so the same clusters, as
  /// link_lists(network_of_titles(titles, weight, normalization)).
  LinkLists links(const std::vector<uint32_t>& weight, Normalization normalization, Scratch& scratch) const;

  size_t pairs() const { return first_.size(); }

 private:
  const TitleCounts& titles_;
  std::vector<uint16_t> first_, second_;  ///< per pair its words, first < second, ascending
  std::vector<uint32_t> title_pairs_;     ///< title by title its pairs, in the order of its words
  // The links of every pair from both its words, neighbours ascending, as in LinkLists.
  std::vector<uint32_t> link_start_;
  std::vector<uint16_t> link_neighbour_;
  std::vector<uint32_t> link_pair_;
};

}  // namespace hl
