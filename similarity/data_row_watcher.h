// What a walk over the rows of a data table shows of each row to another step that needs
// the same rows, so that the table is read once for both.
#pragma once

#include <string_view>
#include <vector>

#include "similarity/row_cells.h"

namespace hl {

class DataRowWatcher {
 public:
  virtual ~DataRowWatcher() = default;
  /// The next row, in record order: its cells (laid out as `layout` says) and those of
  /// them that differ from their field's text of 0.
  virtual void row(const RowCells& layout, std::string_view cells,
                   const std::vector<NonzeroCell>& other_than_zero_text) = 0;
};

}  // namespace hl
