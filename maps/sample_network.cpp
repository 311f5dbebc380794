#include "maps/sample_network.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hl {

namespace {

// The strength of a link of co-occurrence `cij` between words of frequencies `ci` and `cj`
// (`total` all frequencies) as normalized_strengths gives it; 0 for none.
double pair_strength(Normalization n, double cij, double ci, double cj, double total) {
  if (cij <= 0 || ci <= 0 || cj <= 0) return 0;
  switch (n) {
    case Normalization::kAssociation: return cij / (ci * cj) * total;
    case Normalization::kJaccard: return ci + cj - cij > 0 ? cij / (ci + cj - cij) : 0;
    case Normalization::kInclusion: return cij / std::min(ci, cj);
    case Normalization::kEquivalence: return cij * cij / (ci * cj);
    case Normalization::kCosine: break;
  }
  return 0;
}

}  // namespace

TitleCounts flatten_counts(const OccurrenceList& counts, int words) {
  TitleCounts flat;
  flat.words = words;
  flat.titles = counts.titles();
  flat.occurrences.reserve(static_cast<size_t>(counts.entries()));
  OccurrenceList::Reader reader = counts.read();
  for (ListedTitle t; reader.next(t);) {
    const size_t before = flat.occurrences.size();
    for (const Occurrence& o : t.words)
      if (o.word < words) flat.occurrences.push_back(o);
    if (flat.occurrences.size() > before) flat.start.push_back(static_cast<uint32_t>(flat.occurrences.size()));
  }
  return flat;
}

WordNetwork network_of_titles(const TitleCounts& titles, const std::vector<uint32_t>& weight,
                              Normalization normalization) {
  const size_t k = static_cast<size_t>(titles.words);
  WordNetwork n;
  n.words.resize(k);
  n.frequency.assign(k, 0.0);
  n.coocc.assign(k * k, 0.0);
  std::vector<double> square(k, 0.0);
  const size_t held = titles.start.size() - 1;
  for (size_t t = 0; t < held; ++t) {
    const double w = weight.empty() ? 1.0 : double(weight[t]);
    if (w == 0) continue;
    const Occurrence* first = titles.occurrences.data() + titles.start[t];
    const Occurrence* last = titles.occurrences.data() + titles.start[t + 1];
    for (const Occurrence* a = first; a != last; ++a) {
      const double na = w * a->count;
      n.frequency[a->word] += na;
      square[a->word] += na * a->count;
      double* row = &n.coocc[size_t{a->word} * k];
      for (const Occurrence* b = a + 1; b != last; ++b) row[b->word] += na * b->count;
    }
  }
  // The words of a title ascend, so the sums stand above the diagonal; mirrored below.
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) n.coocc[j * k + i] = n.coocc[i * k + j];
  if (normalization != Normalization::kCosine) {
    n.cosine = normalized_strengths(n, normalization);
    return n;
  }
  // The cosines take the place of the co-occurrences, which the clusters do not need.
  n.cosine = std::move(n.coocc);
  n.coocc = {};
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j) {
      double& c = n.cosine[i * k + j];
      if (c > 0) c /= std::sqrt(square[i] * square[j]);
    }
  return n;
}

TitlePairs::TitlePairs(const TitleCounts& titles) : titles_(titles) {
  const size_t k = static_cast<size_t>(titles.words);
  const size_t held = titles.start.size() - 1;
  // The pairs numbered in the order of their words: first marked in a k × k table that
  // lives only while they are found.
  std::vector<uint32_t> id(k * k, 0);
  for (size_t t = 0; t < held; ++t)
    for (uint32_t a = titles.start[t]; a < titles.start[t + 1]; ++a)
      for (uint32_t b = a + 1; b < titles.start[t + 1]; ++b)
        id[size_t{titles.occurrences[a].word} * k + titles.occurrences[b].word] = 1;
  std::vector<uint32_t> degree(k, 0);
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) {
      if (id[i * k + j] == 0) continue;
      id[i * k + j] = static_cast<uint32_t>(first_.size());
      first_.push_back(static_cast<uint16_t>(i));
      second_.push_back(static_cast<uint16_t>(j));
      ++degree[i];
      ++degree[j];
    }
  for (size_t t = 0; t < held; ++t)
    for (uint32_t a = titles.start[t]; a < titles.start[t + 1]; ++a)
      for (uint32_t b = a + 1; b < titles.start[t + 1]; ++b)
        title_pairs_.push_back(id[size_t{titles.occurrences[a].word} * k + titles.occurrences[b].word]);
  // A word's smaller neighbours come from the pairs before its own, in the order of their
  // first words, and its larger ones after, so every list ascends.
  link_start_.assign(k + 1, 0);
  for (size_t i = 0; i < k; ++i) link_start_[i + 1] = link_start_[i] + degree[i];
  link_neighbour_.resize(link_start_[k]);
  link_pair_.resize(link_start_[k]);
  std::vector<uint32_t> at(link_start_.begin(), link_start_.end() - 1);
  for (uint32_t p = 0; p < first_.size(); ++p) {
    const uint16_t i = first_[p], j = second_[p];
    link_neighbour_[at[i]] = j;
    link_pair_[at[i]++] = p;
    link_neighbour_[at[j]] = i;
    link_pair_[at[j]++] = p;
  }
}

LinkLists TitlePairs::links(const std::vector<uint32_t>& weight, Normalization normalization,
                            Scratch& scratch) const {
  const size_t k = static_cast<size_t>(titles_.words);
  std::vector<double>& frequency = scratch.frequency;
  std::vector<double>& square = scratch.square;
  std::vector<double>& sum = scratch.pair_sum;
  frequency.assign(k, 0.0);
  square.assign(k, 0.0);
  sum.assign(first_.size(), 0.0);
  // The sums of network_of_titles, pair by pair: whole numbers, exact in any order.
  const uint32_t* pair = title_pairs_.data();
  for (size_t t = 0; t + 1 < titles_.start.size(); ++t) {
    const Occurrence* first = titles_.occurrences.data() + titles_.start[t];
    const Occurrence* last = titles_.occurrences.data() + titles_.start[t + 1];
    const size_t m = static_cast<size_t>(last - first);
    const double w = double(weight[t]);
    if (w == 0) {
      pair += m * (m - 1) / 2;
      continue;
    }
    for (const Occurrence* a = first; a != last; ++a) {
      const double na = w * a->count;
      frequency[a->word] += na;
      square[a->word] += na * a->count;
      for (const Occurrence* b = a + 1; b != last; ++b) sum[*pair++] += na * b->count;
    }
  }
  // Each sum becomes its strength, computed as the dense matrix computes its cell.
  if (normalization == Normalization::kCosine) {
    for (size_t p = 0; p < sum.size(); ++p)
      if (sum[p] > 0) sum[p] /= std::sqrt(square[first_[p]] * square[second_[p]]);
  } else {
    double total = 0;
    for (double f : frequency) total += f;
    for (size_t p = 0; p < sum.size(); ++p)
      sum[p] = pair_strength(normalization, sum[p], frequency[first_[p]], frequency[second_[p]], total);
  }
  LinkLists links;
  links.start.reserve(k + 1);
  links.neighbour.reserve(link_neighbour_.size());
  links.weight.reserve(link_neighbour_.size());
  for (size_t i = 0; i < k; ++i) {
    for (uint32_t e = link_start_[i]; e < link_start_[i + 1]; ++e) {
      const double w = sum[link_pair_[e]];
      if (w <= 0) continue;
      links.neighbour.push_back(link_neighbour_[e]);
      links.weight.push_back(w);
    }
    links.start.push_back(links.neighbour.size());
  }
  return links;
}

}  // namespace hl
