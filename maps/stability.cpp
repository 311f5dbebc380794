#include "maps/stability.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

#include "maps/normalization.h"

namespace hl {

namespace {

// A sample's seed: the same for sample b on every run, so the maps stay byte-identical.
constexpr uint64_t kSeed = 0x686c2d6d6170ULL;

// splitmix64: small, fast and fully specified, so every machine draws the same titles.
struct SplitMix {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, n), n below 2^32, by the multiply-shift method.
  uint64_t below(uint64_t n) { return ((next() >> 32) * n) >> 32; }
};

// How often each title is drawn when `titles` of them are drawn with replacement; the
// titles without a word (past `held`) are drawn too, but need no slot.
void draw_titles(uint64_t sample, int64_t titles, std::vector<uint32_t>& weight) {
  std::fill(weight.begin(), weight.end(), 0u);
  SplitMix rng{kSeed ^ (sample * 0xd1b54a32d192ed03ULL)};
  const uint64_t held = weight.size();
  for (int64_t d = 0; d < titles; ++d) {
    const uint64_t t = rng.below(static_cast<uint64_t>(titles));
    if (t < held) ++weight[t];
  }
}

// Per cluster of `clustering`, the Jaccard similarity of its best match among the clusters
// of `sample` and, per word, whether it stands in its own cluster's best match.
void match_clusters(const Clustering& clustering, const Clustering& sample, std::vector<double>& best,
                    std::vector<char>& kept) {
  const size_t a_count = static_cast<size_t>(clustering.count), s_count = static_cast<size_t>(sample.count);
  std::vector<int> shared(a_count * s_count, 0), a_size(a_count, 0), s_size(s_count, 0);
  for (size_t w = 0; w < clustering.cluster.size(); ++w) {
    const size_t a = static_cast<size_t>(clustering.cluster[w] - 1), s = static_cast<size_t>(sample.cluster[w] - 1);
    ++shared[a * s_count + s];
    ++a_size[a];
    ++s_size[s];
  }
  std::vector<size_t> match(a_count, 0);
  best.assign(a_count, 0.0);
  for (size_t a = 0; a < a_count; ++a) {
    for (size_t s = 0; s < s_count; ++s) {
      const int both = shared[a * s_count + s];
      const double jaccard = both == 0 ? 0 : double(both) / double(a_size[a] + s_size[s] - both);
      if (jaccard > best[a]) best[a] = jaccard, match[a] = s;
    }
  }
  kept.assign(clustering.cluster.size(), 0);
  for (size_t w = 0; w < clustering.cluster.size(); ++w) {
    const size_t a = static_cast<size_t>(clustering.cluster[w] - 1);
    kept[w] = best[a] > 0 && static_cast<size_t>(sample.cluster[w] - 1) == match[a];
  }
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

ClusterStability resample_clusters(const TitleCounts& titles, const Clustering& clustering,
                                   const MapOptions& options, unsigned threads) {
  ClusterStability result;
  const size_t k = clustering.cluster.size();
  const int samples = options.resamples;
  if (samples <= 0 || k == 0 || titles.titles == 0 || static_cast<size_t>(titles.words) != k) return result;
  // Each sample's matches in a slot of its own, summed in sample order afterwards.
  std::vector<std::vector<double>> best(static_cast<size_t>(samples));
  std::vector<std::vector<char>> kept(static_cast<size_t>(samples));
  std::atomic<int> next{0};
  const auto work = [&] {
    std::vector<uint32_t> weight(titles.start.size() - 1);
    for (int b; (b = next.fetch_add(1)) < samples;) {
      draw_titles(static_cast<uint64_t>(b), titles.titles, weight);
      WordNetwork sample = network_of_titles(titles, weight, options.normalization);
      sample.coocc = {};
      const Clustering found = find_clusters(sample, options.clusters);
      match_clusters(clustering, found, best[static_cast<size_t>(b)], kept[static_cast<size_t>(b)]);
    }
  };
  std::vector<std::thread> pool;
  const unsigned count = std::max(1u, std::min(threads, static_cast<unsigned>(samples)));
  for (unsigned t = 1; t < count; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  result.resamples = samples;
  result.cluster.assign(static_cast<size_t>(clustering.count), 0.0);
  result.word.assign(k, 0.0);
  for (size_t b = 0; b < best.size(); ++b) {
    for (size_t a = 0; a < result.cluster.size(); ++a) result.cluster[a] += best[b][a];
    for (size_t w = 0; w < k; ++w) result.word[w] += kept[b][w];
  }
  for (double& s : result.cluster) s /= samples;
  for (double& s : result.word) s /= samples;
  return result;
}

}  // namespace hl
