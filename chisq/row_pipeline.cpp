#include "chisq/row_pipeline.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace hl {

namespace {

constexpr int64_t kStopped = -1;

// The row a slot holds, loaded and encoded; 0 before its first row.
struct Slot {
  std::atomic<int64_t> loaded{0};
  std::atomic<int64_t> encoded{0};
};

// Waits until `value` holds `wanted`; false once it holds kStopped instead.
bool wait_for(std::atomic<int64_t>& value, int64_t wanted) {
  for (int64_t v = value.load(std::memory_order_acquire); v != wanted;
       v = value.load(std::memory_order_acquire)) {
    if (v == kStopped) return false;
    value.wait(v, std::memory_order_acquire);
  }
  return true;
}

void publish(std::atomic<int64_t>& value, int64_t row) {
  value.store(row, std::memory_order_release);
  value.notify_all();
}

// One worker per core but one, which the calling thread keeps for reading and writing.
int worker_count(int64_t rows) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return static_cast<int>(std::clamp<int64_t>(cores - 1, 1, rows));
}

class Pipeline {
 public:
  Pipeline(int64_t rows, int slots, const RowPipelineSteps& steps)
      : rows_(rows), slots_(slots), steps_(steps), ring_(new Slot[size_t(slots)]) {
    const int workers = worker_count(rows);
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  }

  // Also when read or write threw: the workers finish the row in hand and end.
  ~Pipeline() {
    next_.store(rows_ + 1);
    for (int s = 0; s < slots_; ++s) publish(ring_[size_t(s)].loaded, kStopped);
    for (std::thread& t : threads_) t.join();
  }

  void run() {
    for (int64_t row = 1; row <= rows_; ++row) {
      if (row > slots_) write(row - slots_);  // frees the slot
      const int slot = slot_of(row);
      steps_.read(slot, row);
      publish(ring_[size_t(slot)].loaded, row);
    }
    for (int64_t row = std::max<int64_t>(1, rows_ - slots_ + 1); row <= rows_; ++row) write(row);
  }

 private:
  int slot_of(int64_t row) const { return static_cast<int>((row - 1) % slots_); }

  void write(int64_t row) {
    const int slot = slot_of(row);
    wait_for(ring_[size_t(slot)].encoded, row);
    steps_.write(slot, row);
  }

  void work() {
    for (;;) {
      const int64_t row = next_.fetch_add(1);
      if (row > rows_) return;
      const int slot = slot_of(row);
      if (!wait_for(ring_[size_t(slot)].loaded, row)) return;
      steps_.encode(slot);
      publish(ring_[size_t(slot)].encoded, row);
    }
  }

  const int64_t rows_;
  const int slots_;
  const RowPipelineSteps& steps_;
  std::unique_ptr<Slot[]> ring_;
  std::atomic<int64_t> next_{1};  // the next row a worker takes
  std::vector<std::thread> threads_;
};

}  // namespace

void run_row_pipeline(int64_t rows, int slots, const RowPipelineSteps& steps) {
  if (rows <= 0) return;
  Pipeline pipeline(rows, std::max(1, slots), steps);
  pipeline.run();
}

}  // namespace hl
