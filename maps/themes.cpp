#include "maps/themes.h"

#include <algorithm>
#include <string_view>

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

// Whether the stored term `part` is inside the longer term `whole`: its words a run of
// whole's words ("role" and "role labelling" of "semantic role labelling").
bool is_inside(std::string_view part, std::string_view whole) {
  if (part.empty() || part.size() >= whole.size()) return false;
  for (size_t at = whole.find(part); at != std::string_view::npos; at = whole.find(part, at + 1)) {
    const size_t end = at + part.size();
    if ((at == 0 || whole[at - 1] == ' ') && (end == whole.size() || whole[end] == ' ')) return true;
  }
  return false;
}

// The cluster's names: its terms by the sum of their link strengths inside the cluster
// (ties: the more frequent, then the earlier), up to kTopWords of them. A phrase takes the
// place of the words and shorter phrases inside it already chosen, and a term inside a
// chosen phrase is passed over.
std::vector<int> central_terms(const WordNetwork& network, const Clustering& clustering,
                               const std::vector<int>& words, int number) {
  std::vector<double> inside(words.size(), 0);
  for (size_t a = 0; a < words.size(); ++a)
    for (size_t j = 0; j < network.size(); ++j)
      if (clustering.cluster[j] == number) inside[a] += network.cosine_at(size_t(words[a]), j);
  std::vector<size_t> order(words.size());
  for (size_t a = 0; a < order.size(); ++a) order[a] = a;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (inside[a] != inside[b]) return inside[a] > inside[b];
    return network.frequency[size_t(words[a])] > network.frequency[size_t(words[b])];
  });
  const auto term = [&](int w) -> std::string_view {
    return size_t(w) < network.words.size() ? std::string_view(network.words[size_t(w)]) : std::string_view();
  };
  std::vector<int> chosen;
  for (size_t a : order) {
    if (chosen.size() == kTopWords) break;
    const int w = words[a];
    const std::string_view text = term(w);
    if (std::any_of(chosen.begin(), chosen.end(), [&](int c) { return is_inside(text, term(c)); })) continue;
    // The phrase goes where the first of its words stood.
    auto first = std::find_if(chosen.begin(), chosen.end(), [&](int c) { return is_inside(term(c), text); });
    if (first == chosen.end()) {
      chosen.push_back(w);
      continue;
    }
    *first = w;
    chosen.erase(std::remove_if(first + 1, chosen.end(), [&](int c) { return is_inside(term(c), text); }),
                 chosen.end());
  }
  return chosen;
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
    theme.top_words = central_terms(network, clustering, words, theme.number);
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
    add_callon_measures(network, clustering, words, theme);
  }
  std::vector<double> centrality, density;
  for (const Theme& t : themes) centrality.push_back(t.callon_centrality), density.push_back(t.callon_density);
  const std::vector<double> c = ranks(centrality), d = ranks(density);
  for (size_t t = 0; t < themes.size(); ++t) themes[t].centrality_rank = c[t], themes[t].density_rank = d[t];
  return themes;
}

}  // namespace hl
