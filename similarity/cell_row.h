// A row of numeric cells built as text, side by side as they lie in the record, so that
// the whole row goes into the table in one copy (Table::put_run).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/table.h"
#include "values/number.h"

namespace hl {

class CellRow {
 public:
  /// Cells in the formats of `table`'s fields, all blank.
  explicit CellRow(const Table& table);

  void blank(int field);  ///< a cell by its place in the row, from 0
  /// The first `count` cells to the number text of 0, the others blank; `fits` false for
  /// each of those fields where 0 does not fit, true for every other field.
  void set_zero(int count, std::vector<char>& fits);
  /// The number text of `value` in the field's format; false when it does not fit and the
  /// cell holds asterisks (the caller raises the data width error).
  bool set(int field, const Number& value);
  /// The cell's text as a stored field holds it.
  std::string_view cell(int field) const;
  std::string_view bytes() const { return bytes_; }

  int width(int field) const { return widths_[static_cast<size_t>(field)]; }
  int decimals(int field) const { return decimals_[static_cast<size_t>(field)]; }

 private:
  std::vector<int> widths_, decimals_;
  std::vector<size_t> starts_;
  std::string bytes_;
  std::string zeros_;            ///< the number text of 0 in every field
  std::vector<char> zero_fits_;  ///< whether 0 fits each field
};

/// Writes `row` into the current row of `table` and raises the data width error, in field
/// order, for every field `fits` marks false.
void put_cells(Table& table, const CellRow& row, const std::vector<char>& fits);

}  // namespace hl
