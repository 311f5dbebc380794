/*
 * Alternates two buffers, so that the pool encodes one batch while the calling thread reads or
 * writes another.
 */
#include "chisq/row_batches.h"

#include <algorithm>

#include "chisq/worker_pool.h"

namespace hl {

void run_row_batches(int64_t rows, int batch_rows, const RowBatchSteps& steps) {
  if (rows <= 0) return;
  WorkerPool pool(WorkerPool::default_threads());
  auto size_of = [&](int64_t first) {
    // 10 rows in batches of 4 give counts of 4, 4 and 2.
    return static_cast<int>(std::min<int64_t>(batch_rows, rows - first + 1));
  };
  auto encode_all = [&](int buffer, int count) {
    pool.start(count, [&steps, buffer](int64_t i) { steps.encode(buffer, static_cast<int>(i)); });
  };
  int current = 0;
  int64_t first = 1;
  steps.read(current, first, size_of(first));
  encode_all(current, size_of(first));
  while (first <= rows) {
    const int count = size_of(first);
    const int64_t next = first + count;
    // The other buffer is free here: unused so far, or written in the previous round.
    if (next <= rows) steps.read(1 - current, next, size_of(next));
    // The current batch must be fully encoded before it is written below.
    pool.wait();
    if (next <= rows) encode_all(1 - current, size_of(next));
    steps.write(current, first, count);  // the pool's destructor waits if this throws
    current = 1 - current;
    first = next;
  }
}

}  // namespace hl
