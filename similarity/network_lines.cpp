#include "similarity/network_lines.h"

#include "similarity/cell_text.h"
#include "similarity/row_cells.h"

namespace hl {

void write_matrix_lines(OutputFile& out, Table& table) {
  const RowCells layout(table);
  Host& host = table.host();
  const std::string stage = "Writing " + out.name();
  const int64_t rows = table.row_count();
  std::string line;
  for (table.go_top(); !table.eof(); table.skip()) {
    host.progress(stage, table.recno() - 1, rows);
    line.assign("\r\n");
    const std::string_view cells = layout.cells(table);
    for (int f = 0; f < layout.field_count(); ++f) {
      append_cell_text(line, layout.cell(cells, f), layout.width(f), layout.decimals(f));
      line += ' ';
    }
    out.write(line);
  }
}

}  // namespace hl
