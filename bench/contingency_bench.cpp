// The contingency tables of the chi-square stage on the occurrence matrix of
// titles-medium.txt and words-1024.txt: four tables of up to 16,914 rows of 12,297 bytes
// (expected.dbf without the titles that hold no word). The baseline writes the same
// bytes to four files sequentially, in 1 MB blocks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "chisq/contingency_tables.h"
#include "matrix/occurrence_matrix.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
constexpr const char* kTables[] = {"chisq.dbf", "expected.dbf", "obs_exp.dbf", "tfidf.dbf"};

// words.dbf, title.dbf and matrix.dbf of the benchmark data in `dir`.
void write_matrix(const fs::path& dir, int words_wanted) {
  bench::write_word_and_title_tables(dir, words_wanted);
  TestHost host;
  Store store(dir, host);
  build_occurrence_matrix(store, static_cast<int64_t>(bench::title_fields().size()));
}

int64_t table_bytes(const fs::path& dir) {
  int64_t bytes = 0;
  for (const char* name : kTables) bytes += int64_t(fs::file_size(dir / name));
  return bytes;
}

void BM_ContingencyTables(benchmark::State& state) {
  const testing::TestDir temp;
  write_matrix(temp.path(), int(state.range(0)));
  TestHost host;
  for (auto _ : state) {
    Store store(temp.path(), host);
    build_contingency_tables(store);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * table_bytes(temp.path()));
}
BENCHMARK(BM_ContingencyTables)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContingencyWriteBaseline(benchmark::State& state) {
  const testing::TestDir temp;
  std::vector<int64_t> sizes;
  {
    // The sizes of the tables the benchmark above writes.
    write_matrix(temp.path(), int(state.range(0)));
    TestHost host;
    Store store(temp.path(), host);
    build_contingency_tables(store);
    for (const char* name : kTables) sizes.push_back(int64_t(fs::file_size(temp.path() / name)));
  }
  const std::string block(size_t(1) << 20, ' ');
  for (auto _ : state) {
    for (size_t t = 0; t < sizes.size(); ++t) {
      const int fd = ::open((temp.path() / kTables[t]).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      for (int64_t left = sizes[t]; left > 0; left -= int64_t(block.size())) {
        const size_t n = size_t(std::min<int64_t>(left, int64_t(block.size())));
        if (::write(fd, block.data(), n) != ssize_t(n)) state.SkipWithError("write failed");
      }
      ::close(fd);
    }
  }
  int64_t bytes = 0;
  for (int64_t size : sizes) bytes += size;
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_ContingencyWriteBaseline)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hl
