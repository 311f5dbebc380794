// The correspondence analysis of the titles × words counts, titles holding no word left
// out: the words' principal coordinates on the first axes, each axis's share of the
// inertia, and each word's contribution to the axes and quality on the first two.
//
// With P the counts over their total, r and c its row and column sums, the words' axes are
// the eigenvectors of SᵀS, S = D_r^{-1/2} (P − r cᵀ) D_c^{-1/2}; its k × k entries come
// from one pass over the titles: (Σ_t p_ti p_tj / r_t − c_i c_j) / √(c_i c_j).
#pragma once

#include <vector>

#include "maps/sample_network.h"

namespace hl {

struct Correspondence {
  int axes = 0;                       ///< the axes given (at most kCorrespondenceAxes)
  double total_inertia = 0;           ///< χ² / n of the table
  std::vector<double> share;          ///< per axis, its share of the inertia
  /// Per word (row-major, `axes` a word): principal coordinates and contributions to
  /// each axis (c_w g² / λ); empty rows for a word in no title.
  std::vector<double> coordinate, contribution;
  std::vector<double> quality;        ///< per word: its squared distance on axes 1 and 2 over all
  std::vector<char> present;          ///< per word: it stands in a title
};

inline constexpr int kCorrespondenceAxes = 5;

/// Each axis's sign puts its largest coordinate (by size, the first of equals) on the
/// positive side, so the same counts give the same file everywhere.
Correspondence correspond(const TitleCounts& titles);
/// The same from the counts, read once in order: no copy of them is held. On any thread
/// for counts held in memory.
Correspondence correspond(const OccurrenceList& counts);

}  // namespace hl
