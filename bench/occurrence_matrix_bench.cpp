// The whole occurrence matrix stage through the table store: read words.dbf and title.dbf,
// count, write matrix.dbf. Its output grows with titles x words, so /1024 against /50
// shows the cost of writing the cells, not of counting (see BM_CountTitles).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "matrix/occurrence_matrix.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace {

namespace fs = std::filesystem;

void BM_BuildOccurrenceMatrix(benchmark::State& state) {
  const hl::testing::TestDir temp;
  const fs::path& dir = temp.path();
  hl::TestHost host;
  const std::vector<std::string>& titles = hl::bench::title_fields();
  hl::bench::write_word_and_title_tables(dir, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    hl::Store store(dir, host);
    hl::build_occurrence_matrix(store, static_cast<int64_t>(titles.size()));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * titles.size()));
  state.counters["words"] =
      static_cast<double>(hl::bench::cleaned_words(static_cast<int>(state.range(0))).size());
}
BENCHMARK(BM_BuildOccurrenceMatrix)->Arg(50)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
