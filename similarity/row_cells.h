// The cells of a data table row, read fast: a row is mostly cells that hold the text of 0
// in their field's format, so the row is compared with a row of such texts and only the
// cells that differ from it are parsed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/stage/data_rows.h"
#include "platform/store/table.h"
#include "values/number.h"

namespace hl {


class RowCells {
 public:
  /// The layout of `table`'s fields; the table must stay open while this is used.
  explicit RowCells(const Table& table);

  int field_count() const { return static_cast<int>(widths_.size()); }
  /// True when every field has no decimals, so that every value reads as an integer.
  bool all_integer() const { return all_integer_; }

  /// The bytes of every field of the table's current row, side by side as in the record.
  std::string_view cells(const Table& table) const;
  /// The bytes of the cell `field` (its place in the row, from 0) within `cells`.
  std::string_view cell(std::string_view cells, int field) const {
    return cells.substr(starts_[static_cast<size_t>(field)],
                        static_cast<size_t>(widths_[static_cast<size_t>(field)]));
  }
  /// Where field `field` starts within the cells; their end for field_count().
  size_t start(int field) const { return starts_[static_cast<size_t>(field)]; }
  int width(int field) const { return widths_[static_cast<size_t>(field)]; }
  int decimals(int field) const { return decimals_[static_cast<size_t>(field)]; }
  /// Every field's text of 0 (its number text for 0), side by side as in the record.
  std::string_view zero_texts() const { return zeros_; }

  /// The cells of `cells` that read other than 0, in field order, into `out` (cleared).
  void find_nonzero(std::string_view cells, std::vector<NonzeroCell>& out) const;
  /// The cells of `cells` that differ from their field's text of 0, in field order, into
  /// `out` (cleared); their value may still read 0 (a blank cell, asterisks, 000).
  void find_other_than_zero_text(std::string_view cells, std::vector<NonzeroCell>& out) const;

 private:
  template <bool kNonzeroOnly>
  void scan(std::string_view cells, std::vector<NonzeroCell>& out) const;

  std::vector<int> widths_, decimals_;
  std::vector<size_t> starts_;  ///< one more than the fields: the end of the last
  std::vector<int> field_at_;   ///< the field of every byte of the cells
  std::string zeros_;
  bool all_integer_ = true;
};

}  // namespace hl
