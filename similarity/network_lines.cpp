#include "similarity/network_lines.h"

#include <vector>

#include "similarity/cell_text.h"
#include "similarity/row_cells.h"
#include "similarity/zero_line.h"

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
  std::vector<NonzeroCell> others;
  std::string line;
  for (table.go_top(); !table.eof(); table.skip()) {
    host.progress(stage, table.recno() - 1, rows);
    line.assign("\r\n");
    const std::string_view cells = layout.cells(table);
    layout.find_other_than_zero_text(cells, others);
    int f = 0;
    for (const NonzeroCell& c : others) {
      zeros.append(f, c.field, line);
      append_cell_text(line, layout.cell(cells, c.field), layout.width(c.field),
                       layout.decimals(c.field));
      line += ' ';
      f = c.field + 1;
    }
    zeros.append(f, layout.field_count(), line);
    out.write(line);
  }
}

}  // namespace hl
