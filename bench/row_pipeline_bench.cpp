// The row pipeline of the chi-square tables against the same pipeline built on one mutex
// and two condition variables. The rows are shaped like those of the contingency tables
// of words-1024.txt: 1024 cells of N(12,6) text made per row, 16,914 rows, 32 slots; the
// write step only sums the bytes, so that the pipeline's own cost shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "chisq/row_pipeline.h"

namespace hl {
namespace {

constexpr int kSlots = 32;
constexpr int kCells = 1024;

// The same contract as run_row_pipeline: one lock guards the counters; the workers sleep
// on one condition variable until a row is read, the caller on the other until the row it
// writes next is encoded, and encodes that row itself when no worker has taken it.
void run_locked_pipeline(int64_t rows, int slots, const RowPipelineSteps& steps) {
  if (rows <= 0) return;
  std::mutex mutex;
  std::condition_variable rows_read, row_encoded;
  std::vector<int64_t> encoded(size_t(slots), 0);
  int64_t next = 1, loaded = 0;
  bool stopped = false;
  const auto slot_of = [slots](int64_t row) { return static_cast<int>((row - 1) % slots); };

  const auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      rows_read.wait(lock, [&] { return stopped || next > rows || next <= loaded; });
      if (stopped || next > rows) return;
      const int64_t row = next++;
      lock.unlock();
      steps.encode(slot_of(row));
      lock.lock();
      encoded[size_t(slot_of(row))] = row;
      row_encoded.notify_one();
    }
  };
  const auto write = [&](int64_t row) {
    std::unique_lock lock(mutex);
    if (encoded[size_t(slot_of(row))] != row && next == row) {
      ++next;
      lock.unlock();
      steps.encode(slot_of(row));
      lock.lock();
      encoded[size_t(slot_of(row))] = row;
    }
    row_encoded.wait(lock, [&] { return encoded[size_t(slot_of(row))] == row; });
    lock.unlock();
    steps.write(slot_of(row), row);
  };

  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (int64_t i = 0; i < std::clamp<int64_t>(cores - 1, 1, rows); ++i) threads.emplace_back(work);
  const auto stop = [&] {
    {
      std::lock_guard lock(mutex);
      stopped = true;
    }
    rows_read.notify_all();
    for (std::thread& t : threads) t.join();
  };
  try {
    for (int64_t row = 1; row <= rows; ++row) {
      if (row > slots) write(row - slots);
      steps.read(slot_of(row), row);
      {
        std::lock_guard lock(mutex);
        loaded = row;
      }
      rows_read.notify_one();
    }
    for (int64_t row = std::max<int64_t>(1, rows - slots + 1); row <= rows; ++row) write(row);
  } catch (...) {
    stop();
    throw;
  }
  stop();
}

struct Rows {
  Rows() : in(kSlots), out(kSlots, std::vector<char>(size_t(kCells) * 12)) {}
  RowPipelineSteps steps() {
    RowPipelineSteps s;
    s.read = [this](int slot, int64_t row) { in[size_t(slot)] = row; };
    s.encode = [this](int slot) {
      char* p = out[size_t(slot)].data();
      const double base = double(in[size_t(slot)]) * 1e-3;
      for (int c = 0; c < kCells; ++c, p += 12) {
        std::fill(p, p + 12, ' ');
        std::to_chars(p, p + 12, base + c * 0.37, std::chars_format::fixed, 6);
      }
    };
    s.write = [this](int slot, int64_t) {
      for (char ch : out[size_t(slot)]) sum += uint8_t(ch);
    };
    return s;
  }
  std::vector<int64_t> in;
  std::vector<std::vector<char>> out;
  uint64_t sum = 0;
};

template <void (*Run)(int64_t, int, const RowPipelineSteps&)>
void BM_Pipeline(benchmark::State& state) {
  Rows rows;
  const RowPipelineSteps steps = rows.steps();
  for (auto _ : state) Run(state.range(0), kSlots, steps);
  benchmark::DoNotOptimize(rows.sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
void BM_RowPipeline(benchmark::State& state) { BM_Pipeline<run_row_pipeline>(state); }
void BM_RowPipelineLockedBaseline(benchmark::State& state) {
  BM_Pipeline<run_locked_pipeline>(state);
}
BENCHMARK(BM_RowPipeline)->Arg(16914)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowPipelineLockedBaseline)->Arg(16914)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hl
