// The template part of term_choice.h.
#pragma once

#include <cmath>

namespace hl {

// Gives each term its C-value in two passes: the surviving terms add their titles to the shorter
// terms inside them, then each term loses the mean of what it received. Two words in 10 titles,
// held by longer terms of 4 and 2 titles, give log2(3) * (10 - 3), about 11.09.
template <class Lookup>
void compute_c_values(std::vector<Term>& terms, const std::vector<bool>& survivor, Lookup lookup) {
  std::vector<double> sum(terms.size(), 0);
  std::vector<uint32_t> longer(terms.size(), 0);
  for (size_t b = 0; b < terms.size(); ++b) {
    if (!survivor[b]) continue;
    const int n = terms[b].words;
    for (int len = 1; len < n; ++len) {
      for (int i = 0; i + len <= n; ++i) {
        const int64_t a = lookup(sub_key(terms[b].key, i, len));
        if (a < 0) continue;
        sum[a] += terms[b].titles;
        ++longer[a];
      }
    }
  }
  for (size_t a = 0; a < terms.size(); ++a) {
    Term& t = terms[a];
    t.c_value = std::log2(1.0 + t.words) * (t.titles - (longer[a] > 0 ? sum[a] / longer[a] : 0.0));
  }
}

}  // namespace hl
