// The link strengths that the clusters, the layout and the pictures are worked out from:
// the run's cosines, or another normalisation of the co-occurrences c_ij by the word
// frequencies c_i.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "maps/word_network.h"

namespace hl {

enum class Normalization { kCosine, kAssociation, kJaccard, kInclusion, kEquivalence };

/// "cosine", "association", "jaccard", "inclusion", "equivalence"; nullopt otherwise.
std::optional<Normalization> normalization_named(std::string_view name);
std::string_view normalization_name(Normalization n);

/// The k × k strengths of `n`, row-major, diagonal 0, 0 where c_ij is 0 or a frequency is:
///   association  c_ij / (c_i c_j) × T, T the sum of all frequencies, so that 1 is the
///                co-occurrence that independent words would show on average;
///   jaccard      c_ij / (c_i + c_j − c_ij);
///   inclusion    c_ij / min(c_i, c_j);
///   equivalence  c_ij² / (c_i c_j);
///   cosine       the network's own cosines, unchanged.
std::vector<double> normalized_strengths(const WordNetwork& network, Normalization n);

}  // namespace hl
