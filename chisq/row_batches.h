// Tables written row by row, with the number texts of each row made on all cores: rows
// go in batches through two buffers, so that while the workers encode one batch the
// calling thread reads the next and writes the one before, in row order. The output
// depends only on the rows, never on the timing.
#pragma once

#include <cstdint>
#include <functional>

namespace hl {

/// The three steps of a batch; `buffer` is 0 or 1, `index` a row's place in its batch.
struct RowBatchSteps {
  /// On the calling thread: loads rows first .. first + count - 1 into the buffer.
  std::function<void(int buffer, int64_t first, int count)> read;
  /// On any thread, for one row of a loaded buffer; must not throw.
  std::function<void(int buffer, int index)> encode;
  /// On the calling thread, batch after batch in row order: writes an encoded buffer.
  std::function<void(int buffer, int64_t first, int count)> write;
};

/// Runs rows 1 .. `rows` through the steps in batches of `batch_rows`.
void run_row_batches(int64_t rows, int batch_rows, const RowBatchSteps& steps);

}  // namespace hl
