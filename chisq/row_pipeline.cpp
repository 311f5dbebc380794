#include "chisq/row_pipeline.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace hl {

namespace {

// One worker per core but one, which the calling thread keeps for reading and writing.
int worker_count(int64_t rows) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return static_cast<int>(std::clamp<int64_t>(cores - 1, 1, rows));
}

// Waking a thread costs a system call, so the workers that wait for rows are woken a few
// rows at a time, and the calling thread only when it waits. Measured against the same
// pipeline on one mutex and two condition variables (bench/row_pipeline_bench.cpp, 16,914
// rows of 1,024 N(12,6) cells, 32 slots, 15 cores at load 17 to 20, medians of 5): 575
// and 897 ms against 1,435 and 1,527 ms, so this ring of atomics stays. The calling thread encodes a
// row itself when it is to be written and no worker has taken it.
class Pipeline {
 public:
  Pipeline(int64_t rows, int slots, const RowPipelineSteps& steps)
      : rows_(rows), slots_(slots), wake_every_(std::max(1, slots / 4)), steps_(steps),
        encoded_(new std::atomic<int64_t>[size_t(slots)]) {
    for (int s = 0; s < slots_; ++s) encoded_[size_t(s)].store(0);
    const int workers = worker_count(rows);
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  }

  // Also when read or write threw: the workers finish the row in hand and end.
  ~Pipeline() {
    stopped_.store(true);
    workers_signal_.fetch_add(1);
    workers_signal_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void run() {
    for (int64_t row = 1; row <= rows_; ++row) {
      if (row > slots_) write(row - slots_);  // frees the slot
      steps_.read(slot_of(row), row);
      loaded_.store(row);
      if (row % wake_every_ == 0) wake_workers();
    }
    for (int64_t row = std::max<int64_t>(1, rows_ - slots_ + 1); row <= rows_; ++row) write(row);
    // Nothing is left to take: the workers see it once they wake.
    workers_signal_.fetch_add(1);
    workers_signal_.notify_all();
  }

 private:
  int slot_of(int64_t row) const { return static_cast<int>((row - 1) % slots_); }

  // One worker takes every row there is before it sleeps again, so one is woken while the
  // rows waiting are few, all of them once they are half the ring.
  void wake_workers() {
    if (idle_.load() == 0) return;
    workers_signal_.fetch_add(1);
    if (loaded_.load() - next_.load() + 1 >= slots_ / 2) {
      workers_signal_.notify_all();
    } else {
      workers_signal_.notify_one();
    }
  }

  void write(int64_t row) {
    const int slot = slot_of(row);
    std::atomic<int64_t>& encoded = encoded_[size_t(slot)];
    if (encoded.load() != row) {
      // Rows before this one are written, so taken: when no worker has taken this one
      // yet, the writer encodes it itself rather than wait for one to wake.
      int64_t unclaimed = row;
      if (next_.compare_exchange_strong(unclaimed, row + 1)) {
        steps_.encode(slot);
        encoded.store(row);
      }
    }
    while (encoded.load() != row) {
      const int signal = writer_signal_.load();
      writer_waiting_.store(true);
      if (encoded.load() != row) writer_signal_.wait(signal);
      writer_waiting_.store(false);
    }
    steps_.write(slot, row);
  }

  // The next row that is read and not yet taken, or 0 once there is none or the pipeline
  // stopped.
  int64_t take_row() {
    for (;;) {
      if (stopped_.load()) return 0;
      int64_t row = next_.load();
      if (row > rows_) return 0;
      if (row <= loaded_.load()) {
        if (next_.compare_exchange_weak(row, row + 1)) return row;
        continue;
      }
      const int signal = workers_signal_.load();
      idle_.fetch_add(1);
      if (next_.load() > loaded_.load() && !stopped_.load()) workers_signal_.wait(signal);
      idle_.fetch_sub(1);
    }
  }

  void work() {
    for (int64_t row; (row = take_row()) != 0;) {
      steps_.encode(slot_of(row));
      encoded_[size_t(slot_of(row))].store(row);
      if (writer_waiting_.load()) {
        writer_signal_.fetch_add(1);
        writer_signal_.notify_one();
      }
    }
  }

  const int64_t rows_;
  const int slots_;
  const int wake_every_;
  const RowPipelineSteps& steps_;
  std::unique_ptr<std::atomic<int64_t>[]> encoded_;  // per slot: the row encoded in it
  std::atomic<int64_t> next_{1};    // the next row to encode that no thread has taken
  std::atomic<int64_t> loaded_{0};  // the rows read so far
  std::atomic<bool> stopped_{false};
  std::atomic<int> idle_{0};  // workers asleep until more rows are read
  std::atomic<int> workers_signal_{0};
  std::atomic<bool> writer_waiting_{false};
  std::atomic<int> writer_signal_{0};
  std::vector<std::thread> threads_;
};

}  // namespace

void run_row_pipeline(int64_t rows, int slots, const RowPipelineSteps& steps) {
  if (rows <= 0) return;
  Pipeline pipeline(rows, std::max(1, slots), steps);
  pipeline.run();
}

}  // namespace hl
