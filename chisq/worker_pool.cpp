/*
 * Runs one task at a time over a range of indices on threads that live as long as the pool.
 * start() sets the task and its counters under the mutex, work() claims indices from next_ and
 * adds to finished_, and wait() sleeps until finished_ reaches count_.
 */
#include "chisq/worker_pool.h"

#include <algorithm>

namespace hl {

namespace {
// Indices a worker takes at a time: a row is work enough to be worth the lock.
constexpr int64_t kIndicesPerTake = 1;
}  // namespace

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  // Must come before stopping_ is set: work() tests that flag before it claims an index, so
  // unclaimed indices would be dropped.
  wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int WorkerPool::default_threads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency() may give 0, which makes -1 here and so one thread.
  return std::max(1, cores - 1);
}

void WorkerPool::start(int64_t count, std::function<void(int64_t)> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = std::move(task);
    count_ = count;
    next_ = 0;
    finished_ = 0;
  }
  wake_.notify_all();
}

void WorkerPool::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return finished_ == count_; });
}

void WorkerPool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || next_ < count_; });
    if (stopping_) return;
    const int64_t first = next_;
    const int64_t last = std::min(count_, first + kIndicesPerTake);
    next_ = last;
    lock.unlock();
    for (int64_t i = first; i < last; ++i) task_(i);
    lock.lock();
    finished_ += last - first;
    if (finished_ == count_) done_.notify_all();
  }
}

}  // namespace hl
