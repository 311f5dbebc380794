#include "similarity/network_lines.h"

#include <vector>

#include "similarity/row_cells.h"
#include "similarity/zero_line.h"
#include "values/number_text.h"

namespace hl {

namespace {

// The cell text of every field's text of 0.
std::vector<std::string> zero_cell_texts(const RowCells& layout) {
  std::vector<std::string> texts;
  for (int f = 0; f < layout.field_count(); ++f) {
    std::string text;
    append_cell_text(text, layout.cell(layout.zero_texts(), f), layout.width(f),
                     layout.decimals(f));
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace

void write_matrix_lines(OutputFile& out, Table& table) {
  const RowCells layout(table);
  // Most cells of a network table hold the text of 0; the others are read one by one.
  const ZeroLine zeros(zero_cell_texts(layout), ' ');
  Host& host = table.host();
  const std::string stage = "Writing " + out.name();
  const int64_t rows = table.row_count();
  const int fields = layout.field_count();
  std::string line;
  for (table.go_top(); !table.eof(); table.skip()) {
    host.progress(stage, table.recno() - 1, rows);
    line.assign("\r\n");
    const std::string_view cells = layout.cells(table);
    // A network table has few cells per row that differ from the text of 0, but more
    // than a data table: each cell is compared on its own.
    int run = 0;  // the first field of the run of texts of 0 not yet written
    for (int f = 0; f < fields; ++f) {
      if (layout.cell(cells, f) == layout.cell(layout.zero_texts(), f)) continue;
      zeros.append(run, f, line);
      append_cell_text(line, layout.cell(cells, f), layout.width(f), layout.decimals(f));
      line += ' ';
      run = f + 1;
    }
    zeros.append(run, fields, line);
    out.write(line);
  }
}

}  // namespace hl
