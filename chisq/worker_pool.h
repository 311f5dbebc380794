// A fixed set of worker threads that run one task over a range of indices at a time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hl {

class WorkerPool {
 public:
  /// `threads` workers (at least one).
  explicit WorkerPool(int threads);
  /// Waits for the running task, then stops the workers.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// Starts `task(i)` for every i in [0, count) on the workers and returns at once. The
  /// previous task must have been waited for. `task` must not throw.
  void start(int64_t count, std::function<void(int64_t)> task);
  /// Returns when every index of the started task is done.
  void wait();

  /// One worker per core but one, which the calling thread keeps for itself.
  static int default_threads();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::function<void(int64_t)> task_;
  int64_t count_ = 0;
  int64_t next_ = 0;
  int64_t finished_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hl
