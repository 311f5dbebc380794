// Tables written row by row, with the number texts of each row made on all cores. The rows
// pass through a ring of slots, a bounded queue: the calling thread reads each row into a
// free slot and writes the encoded slots in row order, while the workers encode the slots
// in between. The output depends only on the rows, never on the timing.
#pragma once

#include <cstdint>
#include <functional>

namespace hl {

/// The three steps of a row; `slot` is in 0 .. slots - 1, `row` counts from 1.
struct RowPipelineSteps {
  /// On the calling thread, in row order: loads the row into the slot.
  std::function<void(int slot, int64_t row)> read;
  /// On a worker thread: encodes the loaded slot; must not throw.
  std::function<void(int slot)> encode;
  /// On the calling thread, in row order: writes the encoded slot.
  std::function<void(int slot, int64_t row)> write;
};

/// Runs rows 1 .. `rows` through the steps with `slots` slots. Whatever read or write
/// throws stops the workers and goes on to the caller; the rows after it are not written.
void run_row_pipeline(int64_t rows, int slots, const RowPipelineSteps& steps);

}  // namespace hl
