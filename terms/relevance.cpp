/*
 * Keeps a table of how often each term shares a title with each context word, one row of contexts
 * after another. add_title fills it title by title, and score reads one row against the totals of
 * the contexts, so all titles should be added before scoring.
 */
#include "terms/relevance.h"

#include <algorithm>
#include <cmath>

namespace hl {

Relevance::Relevance(int rows, std::vector<uint32_t> context_titles)
    : contexts_(static_cast<int>(context_titles.size())),
      context_titles_(std::move(context_titles)),
      counts_(static_cast<size_t>(rows) * static_cast<size_t>(contexts_), 0) {}

void Relevance::add_title(const std::vector<int>& rows, const std::vector<int>& contexts) {
  for (int r : rows) {
    uint32_t* row = &counts_[static_cast<size_t>(r) * static_cast<size_t>(contexts_)];
    for (int c : contexts) ++row[c];
  }
}

double Relevance::score(int row, const std::vector<int>& excluded) const {
  const uint32_t* counts = &counts_[static_cast<size_t>(row) * static_cast<size_t>(contexts_)];
  auto left_out = [&](int c) { return std::find(excluded.begin(), excluded.end(), c) != excluded.end(); };
  double n = 0;
  double total = 0;
  int seen = 0;
  for (int c = 0; c < contexts_; ++c) {
    if (left_out(c)) continue;
    n += counts[c];
    total += context_titles_[c];
    if (counts[c] > 0) ++seen;
  }
  // With every context left out, or no shared title, the divisions below would be by 0.
  if (n == 0 || total == 0) return 0;
  double kl = 0;
  for (int c = 0; c < contexts_; ++c) {
    // A zero count adds nothing to the sum, and its logarithm would give NaN.
    if (counts[c] == 0 || left_out(c)) continue;
    const double p = counts[c] / n;
    const double q = context_titles_[c] / total;
    kl += p * std::log(p / q);
  }
  // Ten shared titles, all with one of four equally frequent contexts, give ln(1 / 0.25) = 1.386
  // less (1 - 1) / 20, so 1.386.
  return kl - (seen - 1) / (2 * n);
}

}  // namespace hl
