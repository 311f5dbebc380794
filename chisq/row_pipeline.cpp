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
// rows at a time, and the calling thread only when it waits.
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
    next_.store(rows_ + 1);
    stopped_.store(true);
    wake_workers();
    for (std::thread& t : threads_) t.join();
  }

  void run() {
    for (int64_t row = 1; row <= rows_; ++row) {
      if (row > slots_) write(row - slots_);  // frees the slot
      steps_.read(slot_of(row), row);
      loaded_.store(row);
      if (row % wake_every_ == 0 || row == rows_) wake_workers();
    }
    for (int64_t row = std::max<int64_t>(1, rows_ - slots_ + 1); row <= rows_; ++row) write(row);
  }

 private:
  int slot_of(int64_t row) const { return static_cast<int>((row - 1) % slots_); }

  void wake_workers() {
    if (idle_.load() == 0) return;
    workers_signal_.fetch_add(1);
    workers_signal_.notify_all();
  }

  void write(int64_t row) {
    std::atomic<int64_t>& encoded = encoded_[size_t(slot_of(row))];
    if (encoded.load() != row) wake_workers();  // the worker of that row may be asleep
    while (encoded.load() != row) {
      const int signal = writer_signal_.load();
      writer_waiting_.store(true);
      if (encoded.load() != row) writer_signal_.wait(signal);
      writer_waiting_.store(false);
    }
    steps_.write(slot_of(row), row);
  }

  // False once the pipeline stopped.
  bool wait_until_loaded(int64_t row) {
    while (loaded_.load() < row) {
      if (stopped_.load()) return false;
      const int signal = workers_signal_.load();
      idle_.fetch_add(1);
      if (loaded_.load() < row && !stopped_.load()) workers_signal_.wait(signal);
      idle_.fetch_sub(1);
    }
    return !stopped_.load();
  }

  void work() {
    for (;;) {
      const int64_t row = next_.fetch_add(1);
      if (row > rows_ || !wait_until_loaded(row)) return;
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
  std::atomic<int64_t> next_{1};    // the next row a worker takes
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
