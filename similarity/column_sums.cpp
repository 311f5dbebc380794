#include "similarity/column_sums.h"

#include "similarity/row_cells.h"

namespace hl {

std::vector<Number> column_sums(Table& table, int64_t rows, std::string_view stage) {
  Host& host = table.host();
  const RowCells layout(table);
  std::vector<Number> sums(static_cast<size_t>(layout.field_count()), Number::of_integer(0));
  std::vector<NonzeroCell> nonzero;
  // Cells that read 0 leave a sum as it is, so only the others are added.
  for (table.go_to(1); !table.eof() && table.recno() <= rows; table.skip()) {
    host.progress(stage, table.recno() - 1, rows);
    layout.find_nonzero(layout.cells(table), nonzero);
    for (const NonzeroCell& c : nonzero) {
      Number& sum = sums[static_cast<size_t>(c.cell)];
      sum = add(sum, c.value);
    }
  }
  return sums;
}

}  // namespace hl
