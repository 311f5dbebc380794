// Counting the words of a word list in normalised titles, as the occurrence matrix does:
// each title is the padded 999-character HL field between two spaces. The cost per title
// should hardly grow with the number of words (BM_CountTitles/1024 against /50).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_data.h"
#include "matrix/pattern_counter.h"

namespace {

void BM_CountTitles(benchmark::State& state) {
  const std::vector<std::string>& titles = hl::bench::title_fields();
  std::vector<std::string> words;
  for (const std::string& w : hl::bench::cleaned_words(static_cast<int>(state.range(0)))) {
    words.push_back(" " + w + " ");
  }
  hl::PatternCounter counter(words);
  // As the occurrence matrix does: up to four titles at a time, each copied with a space
  // on either side.
  std::string search_text[hl::PatternCounter::kLanes];
  std::string_view texts[hl::PatternCounter::kLanes];
  uint64_t hits = 0;
  for (auto _ : state) {
    for (size_t first = 0; first < titles.size(); first += hl::PatternCounter::kLanes) {
      const int n = static_cast<int>(
          std::min<size_t>(hl::PatternCounter::kLanes, titles.size() - first));
      for (int l = 0; l < n; ++l) {
        search_text[l].assign(1, ' ');
        search_text[l].append(titles[first + static_cast<size_t>(l)]);
        search_text[l].push_back(' ');
        texts[l] = search_text[l];
      }
      counter.count_each(texts, n);
      for (int l = 0; l < n; ++l) hits += counter.hits(l).size();
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * titles.size()));
  state.counters["words"] = static_cast<double>(words.size());
  state.counters["hits_per_title"] = static_cast<double>(hits) /
      static_cast<double>(state.iterations() * titles.size());
}
BENCHMARK(BM_CountTitles)->Arg(50)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
