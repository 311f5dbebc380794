// The whole similarity stage over the occurrence matrix of titles-medium.txt with 1024
// words, against a baseline that writes the same bytes (every file the stage leaves)
// sequentially in large blocks; and the network and map files written after it, from its
// tables (clusters, layout and every file), against the stage itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "maps/map_files.h"
#include "matrix/occurrence_matrix.h"
#include "platform/console/console.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"
#include "similarity/similarity_stage.h"

namespace {

namespace fs = std::filesystem;

const char* const kStageFiles[] = {"matrix2.dbf", "coocc.dbf",  "cosine.dbf", "coocc.dat",
                                   "cosine.dat",  "labels.sps", "matrix.txt"};

// words.dbf, title.dbf and matrix.dbf of the benchmark data in `dir`.
void prepare_matrix(const fs::path& dir, int words_count) {
  hl::bench::write_word_and_title_tables(dir, words_count);
  hl::TestHost host;
  hl::Store store(dir, host);
  hl::build_occurrence_matrix(store, static_cast<int64_t>(hl::bench::title_fields().size()));
}

hl::StageEnd run_stage(const fs::path& dir) {
  hl::ScriptedKeys keys;  // no keys: the summary screen's wait goes on
  hl::NullDisplay display;
  std::ostringstream errors;
  hl::Console console(keys, display, errors);
  hl::Store store(dir, console);
  hl::PrintOutput print;
  hl::StageRun run{store, console, print};
  run.pass = &hl::catalogue::kCosineRun;
  const hl::StageEnd end = hl::run_similarity(run);
  print.close();
  return end;
}

void BM_SimilarityStage(benchmark::State& state) {
  const hl::testing::TestDir temp;
  prepare_matrix(temp.path(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (run_stage(temp.path()) != hl::StageEnd::kNormal) {
      state.SkipWithError("the stage stopped on a column of zeros");
      break;
    }
  }
  state.counters["matrix_MB"] =
      static_cast<double>(fs::file_size(temp / "matrix.dbf")) / (1 << 20);
}
BENCHMARK(BM_SimilarityStage)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_SimilarityWriteBaseline(benchmark::State& state) {
  const hl::testing::TestDir temp;
  prepare_matrix(temp.path(), static_cast<int>(state.range(0)));
  run_stage(temp.path());
  std::vector<std::string> contents;
  for (const char* file : kStageFiles) contents.push_back(temp.read(file));
  constexpr size_t kBlock = size_t{1} << 20;
  for (auto _ : state) {
    for (size_t i = 0; i < contents.size(); ++i) {
      const fs::path path = temp / (std::string(kStageFiles[i]) + ".copy");
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      for (size_t at = 0; at < contents[i].size(); at += kBlock) {
        const size_t n = std::min(kBlock, contents[i].size() - at);
        if (::write(fd, contents[i].data() + at, n) != static_cast<ssize_t>(n)) state.SkipWithError("write failed");
      }
      ::close(fd);
    }
  }
}
BENCHMARK(BM_SimilarityWriteBaseline)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_MapsAndClusters(benchmark::State& state) {
  const hl::testing::TestDir temp;
  prepare_matrix(temp.path(), static_cast<int>(state.range(0)));
  if (run_stage(temp.path()) != hl::StageEnd::kNormal) {
    state.SkipWithError("the stage stopped on a column of zeros");
    return;
  }
  hl::TestHost host;
  hl::Store store(temp.path(), host);
  for (auto _ : state) hl::write_map_files(store, hl::map_files_of(hl::catalogue::kCosineRun));
  state.counters["graphml_MB"] =
      static_cast<double>(fs::file_size(temp / "cosine.graphml")) / (1 << 20);
}
BENCHMARK(BM_MapsAndClusters)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
