// The rows of a data table made on the fly, for a run that writes no table with a row per
// title: the similarity pass takes them as it would read the table.
#pragma once

#include <cstdint>
#include <vector>

#include "values/number.h"

namespace hl {

/// A cell of a row: its place in the row (from 0; the table's field field_of_cell(cell))
/// and its value as read.
struct NonzeroCell {
  int cell;
  Number value;
};

class DataRows {
 public:
  virtual ~DataRows() = default;
  /// The rows the table would hold.
  virtual int64_t count() const = 0;
  /// The next row's cells that differ from the text of 0, in field order, each with the
  /// value its stored text reads as; false after the last row. May raise the errors that
  /// writing the row would raise.
  virtual bool next(std::vector<NonzeroCell>& cells) = 0;
};

}  // namespace hl
