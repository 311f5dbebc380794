// The lines of the delimited export: a row's cells, after the floor, comma-separated with
// their leading spaces removed, each line ending with CR LF. Cells that hold the text of 0
// are the bulk of a data table: whatever the floor, they stay as they are, and a run of
// them is written from a ready-made line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "similarity/row_cells.h"
#include "similarity/zero_line.h"
#include "values/number.h"

namespace hl {

class DelimitedLines {
 public:
  DelimitedLines(const RowCells& layout, double floor);

  /// The line of a row from its cells and those of them that differ from the text of 0.
  /// `floored` gets every cell (its place in the row) that the floor sets to 0 (its text then
  /// changes to the field's text of 0, which the line holds).
  void line(std::string_view cells, const std::vector<NonzeroCell>& other_than_zero_text,
            std::string& line, std::vector<int>& floored) const;

  /// Field f's text of 0.
  std::string_view zero_text(int f) const { return layout_.cell(layout_.zero_texts(), f); }

 private:
  const RowCells& layout_;
  ZeroLine zero_line_;
  Number floor_;
};

}  // namespace hl
