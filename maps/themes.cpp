/*
 * Turns a clustered word network into one record per cluster. describe_themes groups the words by
 * cluster number, then adds up for each group the links inside it and the links leaving it, once
 * on the cosines and once, through add_callon_measures, on the equivalence index. Ranks come last,
 * because they compare a theme's Callon values with those of the other themes. Cluster numbers
 * must run from 1 to clustering.count, as a theme's slot is its number less one.
 */
#include "maps/themes.h"

#include <algorithm>

namespace hl {

namespace {
constexpr size_t kTopWords = 5;
// The equivalence index of words i and j.
double equivalence(const WordNetwork& network, size_t i, size_t j) {
  // Frequencies 10 and 5 with 4 co-occurrences give 16 / 50 = 0.32. A zero frequency gives 0
  // instead of a division by zero.
  const double ci = network.frequency[i], cj = network.frequency[j], cij = network.coocc_at(i, j);
  return ci > 0 && cj > 0 && cij > 0 ? cij * cij / (ci * cj) : 0;
}

void add_callon_measures(const WordNetwork& network, const Clustering& clustering,
                         const std::vector<int>& words, Theme& theme) {
  // Returning here leaves both measures at 0 for every theme of the network; they then all tie,
  // and ranks puts each at 0.5.
  if (network.coocc.size() != network.size() * network.size() || network.frequency.size() != network.size()) return;
  double outside = 0, inside = 0;
  for (int w : words) {
    const auto i = static_cast<size_t>(w);
    for (size_t j = 0; j < network.size(); ++j) {
      if (j == i) continue;
      if (clustering.cluster[j] == theme.number) inside += equivalence(network, i, j);
      else outside += equivalence(network, i, j);
    }
  }
  theme.callon_centrality = 10 * outside;
  // Each pair inside was added from both its words.
  theme.callon_density = words.empty() ? 0 : 100 * (inside / 2) / double(words.size());
}

// Each value's place among the values, from 0 (lowest) to 1 (highest); equal values share
// the mean of their places.
std::vector<double> ranks(const std::vector<double>& values) {
  const size_t n = values.size();
  std::vector<double> rank(n, 0.5);
  if (n < 2) return rank;
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  for (size_t from = 0; from < n;) {
    size_t to = from;
    while (to + 1 < n && values[order[to + 1]] == values[order[from]]) ++to;
    // Values {3, 1, 3, 5} give {0.5, 0, 0.5, 1}: the two 3s fill places 1 and 2, and their mean
    // 1.5 is divided by n - 1 = 3.
    const double place = (double(from) + double(to)) / 2 / double(n - 1);
    for (size_t p = from; p <= to; ++p) rank[order[p]] = place;
    from = to + 1;
  }
  return rank;
}

}  // namespace

std::vector<Theme> describe_themes(const WordNetwork& network, const Clustering& clustering) {
  std::vector<Theme> themes(static_cast<size_t>(clustering.count));
  std::vector<std::vector<int>> members(themes.size());
  for (size_t t = 0; t < themes.size(); ++t) themes[t].number = static_cast<int>(t) + 1;
  for (size_t w = 0; w < clustering.cluster.size() && w < network.size(); ++w)
    members[static_cast<size_t>(clustering.cluster[w] - 1)].push_back(static_cast<int>(w));

  for (size_t t = 0; t < themes.size(); ++t) {
    Theme& theme = themes[t];
    const std::vector<int>& words = members[t];
    theme.size = static_cast<int>(words.size());
    std::vector<int> by_frequency = words;
    // Stable, so words of equal frequency stay in index order.
    std::stable_sort(by_frequency.begin(), by_frequency.end(), [&](int a, int b) {
      return network.frequency[static_cast<size_t>(a)] > network.frequency[static_cast<size_t>(b)];
    });
    by_frequency.resize(std::min(by_frequency.size(), kTopWords));
    theme.top_words = std::move(by_frequency);
    double inside = 0;
    for (int w : words) {
      const size_t i = static_cast<size_t>(w);
      theme.frequency += network.frequency[i];
      const double* row = &network.cosine[i * network.size()];  // symmetric
      for (size_t j = 0; j < network.size(); ++j) {
        if (j == i) continue;
        const double cosine = row[j];
        if (clustering.cluster[j] == theme.number) inside += cosine;
        else theme.centrality += cosine;
      }
    }
    // Each pair inside was added from both its words.
    const double n = static_cast<double>(words.size());
    // The sum holds every pair twice, and there are n(n - 1) / 2 pairs, so the halves cancel:
    // cosines 0.2, 0.4 and 0.6 in a three-word theme give 2.4 / 6 = 0.4.
    theme.density = words.size() > 1 ? inside / (n * (n - 1)) : 0;
    add_callon_measures(network, clustering, words, theme);
  }
  std::vector<double> centrality, density;
  for (const Theme& t : themes) centrality.push_back(t.callon_centrality), density.push_back(t.callon_density);
  const std::vector<double> c = ranks(centrality), d = ranks(density);
  for (size_t t = 0; t < themes.size(); ++t) themes[t].centrality_rank = c[t], themes[t].density_rank = d[t];
  return themes;
}

}  // namespace hl
