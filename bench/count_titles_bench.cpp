// Counting the words of a word list in normalised titles, as the occurrence matrix does:
// each title is the padded 999-character HL field between two spaces. The cost per title
// should hardly grow with the number of words (BM_CountTitles/1024 against /50).
#include <benchmark/benchmark.h>

#include <string>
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
  std::string search_text;
  uint64_t hits = 0;
  for (auto _ : state) {
    for (const std::string& hl : titles) {
      search_text.assign(1, ' ');
      search_text.append(hl);
      search_text.push_back(' ');
      counter.count(search_text);
      hits += counter.hits().size();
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
