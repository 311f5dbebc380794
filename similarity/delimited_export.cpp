// The delimited export: the floor, written into the data table itself, and the table's
// rows as comma-separated lines, both in one walk over the rows; or the lines of a draft
// made while the similarity pass walked the same rows.
#include <string>
#include <vector>

#include "platform/base/trace.h"
#include "similarity/delimited_draft.h"
#include "similarity/delimited_lines.h"
#include "similarity/output_writers.h"
#include "similarity/row_cells.h"

namespace hl {

namespace {

constexpr char kEndOfFile = 26;

void write_rows(Store& store, Table& table, double floor, std::string_view file,
                OutputFile& out) {
  const RowCells layout(table);
  const DelimitedLines lines(layout, floor);
  Host& host = store.host();
  const std::string stage = "Exporting " + std::string(file);
  const int64_t total = table.row_count();
  std::vector<NonzeroCell> found;
  std::vector<int> floored;
  std::string line;
  for (table.go_top(); !table.eof(); table.skip()) {
    host.progress(stage, table.recno() - 1, total);
    layout.find_other_than_zero_text(layout.cells(table), found);
    lines.line(layout.cells(table), found, line, floored);
    // The cell := 0, written back only where its text changes.
    for (int cell : floored) table.put(field_of_cell(cell), lines.zero_text(cell));
    out.write(line);
  }
}

}  // namespace

void export_delimited(Store& store, std::string_view data_table, double floor,
                      std::string_view file, DelimitedDraft* draft) {
  HL_ROUTINE("EXPORT");
  OutputFile out(store, std::string(file));
  TableHandle table = store.open(data_table);
  if (table && table->row_count() > 0) {
    if (draft != nullptr && draft->ready(table->row_count())) {
      draft->hand_over(out);
    } else {
      write_rows(store, *table, floor, file, out);
    }
    out.write(std::string_view(&kEndOfFile, 1));
  }
  out.commit();
  table.close();
}

}  // namespace hl
