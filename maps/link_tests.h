// Whether a link is more than chance: under independence the titles holding both words
// follow a hypergeometric law (of T titles d_i hold word i; the d_j titles holding word j
// are drawn), and the p-value of a link is the chance of at least as many. The links that
// pass a false discovery rate are found by Benjamini and Hochberg's step-up rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maps/sample_network.h"
#include "maps/word_network.h"

namespace hl {

/// ln P(K >= k) for K hypergeometric: `drawn` of `total` titles drawn, `marked` of them
/// marked. Summed from k outwards in logarithms, so a tiny tail does not underflow.
double log_upper_tail(int64_t k, int64_t marked, int64_t drawn, int64_t total);

/// A p-value given by its natural logarithm as text with 7 significant digits
/// ("3.141593e-100"); "1" for ln p = 0, "0" below the normal range of a double.
void append_p_value(std::string& out, double log_p);
/// Its base-10 logarithm with 9 decimals, which holds the tails below that range too.
void append_log10_p_value(std::string& out, double log_p);

struct LinkTests {
  double fdr = 0;
  std::vector<double> log_p;       ///< k × k, row-major; 0 where there is no link
  std::vector<char> significant;   ///< k × k: the link passes the false discovery rate
  size_t tested = 0, passed = 0;
};

/// Tests every link of `network` (a pair with a strength above 0) on the titles of
/// `titles`, and keeps at false discovery rate `fdr` those that pass.
LinkTests test_links(const TitleCounts& titles, const WordNetwork& network, double fdr);
/// The same from the counts, read once in order: no copy of them is held.
LinkTests test_links(const OccurrenceList& counts, const WordNetwork& network, double fdr);

}  // namespace hl
