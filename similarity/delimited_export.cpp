// The delimited export: the floor, written into the data table itself, and the table's
// rows as comma-separated lines. Both happen in one walk over the rows. Cells that hold
// the text of 0 are the bulk of a data table: whatever the floor, they stay as they are,
// and a run of them is written from a ready-made line.
#include <string>
#include <vector>

#include "platform/base/trace.h"
#include "similarity/output_writers.h"
#include "similarity/row_cells.h"
#include "similarity/zero_line.h"
#include "values/number_text.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kDataSlot = 1;
constexpr char kEndOfFile = 26;

class DelimitedRows {
 public:
  DelimitedRows(Table& table, double floor)
      : table_(table), layout_(table), zero_line_(zero_line_texts(layout_), ','),
        floor_(Number::of_decimal(floor, 0)) {}

  /// The current row as a line (CR LF included), after the floor has been applied to it.
  void line_of_current_row(std::string& line) {
    line.clear();
    const std::string_view cells = layout_.cells(table_);
    layout_.find_other_than_zero_text(cells, found_);
    int f = 0;
    for (const NonzeroCell& c : found_) {
      zero_line_.append(f, c.field, line);
      const std::string_view cell = layout_.cell(cells, c.field);
      if (compare(c.value, floor_) < 0) {
        put_zero(c.field, line);
      } else {
        // Kept as it stands: asterisks as they are (they read 0), a blank as the text of 0.
        const std::string_view text = left_trim(cell);
        line += text.empty() ? left_trim(zero_text(c.field)) : text;
        line += ',';
      }
      f = c.field + 1;
    }
    zero_line_.append(f, layout_.field_count(), line);
    if (!line.empty()) line.pop_back();  // the comma after the last field
    line += "\r\n";
  }

 private:
  static std::vector<std::string> zero_line_texts(const RowCells& layout) {
    std::vector<std::string> texts;
    for (int f = 0; f < layout.field_count(); ++f) {
      texts.emplace_back(left_trim(layout.cell(layout.zero_texts(), f)));
    }
    return texts;
  }

  std::string_view zero_text(int f) const { return layout_.cell(layout_.zero_texts(), f); }

  // The cell := 0, written back only when its text changes.
  void put_zero(int f, std::string& line) {
    const std::string_view zero = zero_text(f);
    if (table_.get(f + 1) != zero) table_.put(f + 1, zero);
    line += left_trim(zero);
    line += ',';
  }

  Table& table_;
  RowCells layout_;
  ZeroLine zero_line_;  ///< fields holding the text of 0 stay as they are
  Number floor_;
  std::vector<NonzeroCell> found_;
};

}  // namespace

void export_delimited(Store& store, std::string_view data_table, double floor,
                      std::string_view file) {
  HL_ROUTINE("EXPORT");
  OutputFile out(store, std::string(file));
  Table* table = store.open(kDataSlot, data_table);
  if (table != nullptr && table->row_count() > 0) {
    DelimitedRows rows(*table, floor);
    Host& host = store.host();
    const std::string stage = "Exporting " + std::string(file);
    const int64_t total = table->row_count();
    std::string line;
    for (table->go_top(); !table->eof(); table->skip()) {
      host.progress(stage, table->recno() - 1, total);
      rows.line_of_current_row(line);
      out.write(line);
    }
    out.write(std::string_view(&kEndOfFile, 1));
  }
  out.commit();
  store.close(kDataSlot);
}

}  // namespace hl
