#include "maps/themes.h"

#include <algorithm>

namespace hl {

namespace {
constexpr size_t kTopWords = 5;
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
    theme.density = words.size() > 1 ? inside / (n * (n - 1)) : 0;
  }
  return themes;
}

}  // namespace hl
