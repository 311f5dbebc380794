// The cells of a data table row, read fast: a row is mostly cells that read 0, and a cell
// without any digit 1 to 9 reads 0 whatever else it holds (blanks, zeros, a point, a
// sign, asterisks), so only the cells that hold such a digit are parsed.
#pragma once

#include <string_view>
#include <vector>

#include "platform/store/table.h"
#include "values/number.h"

namespace hl {

/// A cell that reads other than 0: its field (0-based) and its value as read.
struct NonzeroCell {
  int field;
  Number value;
};

class RowCells {
 public:
  /// The layout of `table`'s fields; the table must stay open while this is used.
  explicit RowCells(const Table& table);

  int field_count() const { return static_cast<int>(widths_.size()); }
  /// True when every field has no decimals, so that every value reads as an integer.
  bool all_integer() const { return all_integer_; }

  /// The bytes of every field of the table's current row, side by side as in the record.
  std::string_view cells(const Table& table) const;
  /// The bytes of field `field` (0-based) within `cells`.
  std::string_view cell(std::string_view cells, int field) const {
    return cells.substr(starts_[static_cast<size_t>(field)],
                        static_cast<size_t>(widths_[static_cast<size_t>(field)]));
  }
  int width(int field) const { return widths_[static_cast<size_t>(field)]; }
  int decimals(int field) const { return decimals_[static_cast<size_t>(field)]; }

  /// The cells of `cells` that read other than 0, in field order, into `out` (cleared).
  void find_nonzero(std::string_view cells, std::vector<NonzeroCell>& out) const;

 private:
  std::vector<int> widths_, decimals_;
  std::vector<size_t> starts_, ends_;
  std::vector<int> field_at_;  ///< the field of every byte of the cells
  size_t cells_width_ = 0;
  bool all_integer_ = true;
};

}  // namespace hl
