/*
 * Translates between normalisations and their names through one table, and turns co-occurrences
 * and frequencies into link strengths. Each cell is worked out from its own co-occurrence and two
 * frequencies, so a symmetric co-occurrence table gives symmetric strengths. For the cosine the
 * stored table is returned as it is.
 */
#include "maps/normalization.h"

#include <algorithm>
#include <array>
#include <string>

namespace hl {

namespace {
constexpr std::array<std::pair<std::string_view, Normalization>, 5> kNames{{
    {"cosine", Normalization::kCosine},
    {"association", Normalization::kAssociation},
    {"jaccard", Normalization::kJaccard},
    {"inclusion", Normalization::kInclusion},
    {"equivalence", Normalization::kEquivalence},
}};
}  // namespace

std::optional<Normalization> normalization_named(std::string_view name) {
  for (const auto& [text, n] : kNames)
    if (text == name) return n;
  return std::nullopt;
}

std::string_view normalization_name(Normalization n) {
  for (const auto& [text, m] : kNames)
    if (m == n) return text;
  return "cosine";
}

std::vector<double> normalized_strengths(const WordNetwork& network, Normalization n) {
  if (n == Normalization::kCosine) return network.cosine;
  const size_t k = network.size();
  std::vector<double> s(k * k, 0.0);
  double total = 0;
  for (double f : network.frequency) total += f;
  for (size_t i = 0; i < k; ++i) {
    const double ci = i < network.frequency.size() ? network.frequency[i] : 0;
    for (size_t j = 0; j < k; ++j) {
      const double cj = j < network.frequency.size() ? network.frequency[j] : 0;
      const double cij = network.coocc_at(i, j);
      // Keeps zero frequencies out of the divisions below; skipped cells stay 0.
      if (i == j || cij <= 0 || ci <= 0 || cj <= 0) continue;
      double v = 0;
      switch (n) {
        case Normalization::kAssociation: v = cij / (ci * cj) * total; break;
        // Co-occurrences can be products of counts, so the denominator can reach 0: two words that
        // each occur twice, in one shared title, have c_ij = 4 and 2 + 2 - 4 = 0.
        case Normalization::kJaccard: v = ci + cj - cij > 0 ? cij / (ci + cj - cij) : 0; break;
        case Normalization::kInclusion: v = cij / std::min(ci, cj); break;
        case Normalization::kEquivalence: v = cij * cij / (ci * cj); break;
        case Normalization::kCosine: break;
      }
      s[i * k + j] = v;
    }
  }
  return s;
}

}  // namespace hl
