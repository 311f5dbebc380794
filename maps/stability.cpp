#include "maps/stability.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>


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

std::vector<Clustering> cluster_samples(const TitleCounts& titles, const MapOptions& options, unsigned threads) {
  const int samples = options.resamples;
  if (samples <= 0 || titles.words == 0 || titles.titles == 0) return {};
  std::vector<Clustering> found(static_cast<size_t>(samples));
  const TitlePairs pairs(titles);
  std::atomic<int> next{0};
  const auto work = [&] {
    std::vector<uint32_t> weight(titles.start.size() - 1);
    TitlePairs::Scratch scratch;
    for (int b; (b = next.fetch_add(1)) < samples;) {
      draw_titles(static_cast<uint64_t>(b), titles.titles, weight);
      found[static_cast<size_t>(b)] = find_clusters(pairs.links(weight, options.normalization, scratch), options.clusters);
    }
  };
  std::vector<std::thread> pool;
  const unsigned count = std::max(1u, std::min(threads, static_cast<unsigned>(samples)));
  for (unsigned t = 1; t < count; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return found;
}

ClusterStability match_samples(const Clustering& clustering, const std::vector<Clustering>& samples) {
  ClusterStability result;
  const size_t k = clustering.cluster.size();
  if (samples.empty() || k == 0 || samples.front().cluster.size() != k) return result;
  result.resamples = static_cast<int>(samples.size());
  result.cluster.assign(static_cast<size_t>(clustering.count), 0.0);
  result.word.assign(k, 0.0);
  std::vector<double> best;
  std::vector<char> kept;
  for (const Clustering& sample : samples) {
    match_clusters(clustering, sample, best, kept);
    for (size_t a = 0; a < result.cluster.size(); ++a) result.cluster[a] += best[a];
    for (size_t w = 0; w < k; ++w) result.word[w] += kept[w];
  }
  for (double& s : result.cluster) s /= result.resamples;
  for (double& s : result.word) s /= result.resamples;
  return result;
}

ClusterStability resample_clusters(const TitleCounts& titles, const Clustering& clustering,
                                   const MapOptions& options, unsigned threads) {
  if (static_cast<size_t>(titles.words) != clustering.cluster.size()) return {};
  return match_samples(clustering, cluster_samples(titles, options, threads));
}

}  // namespace hl
