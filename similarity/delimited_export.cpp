// The delimited export: the floor, written into the data table itself, and the table's
// rows as comma-separated lines. Both happen in one walk over the rows. Cells that read 0
// and already hold the text of 0 are the bulk of a data table: a run of them is checked
// with one comparison and written from a ready-made line.
#include <string>
#include <vector>

#include "platform/base/trace.h"
#include "similarity/cell_row.h"
#include "similarity/output_writers.h"
#include "similarity/row_cells.h"
#include "values/number_text.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kDataSlot = 1;
constexpr char kEndOfFile = 26;

class DelimitedRows {
 public:
  DelimitedRows(Table& table, double floor)
      : table_(table), layout_(table), zero_row_(table), floor_(Number::of_decimal(floor, 0)) {
    const Number zero = Number::of_integer(0);
    zero_is_below_ = compare(zero, floor_) < 0;
    for (int f = 0; f < layout_.field_count(); ++f) {
      zero_row_.set(f, zero);
      zero_line_offsets_.push_back(zero_line_.size());
      zero_line_ += left_trim(zero_row_.cell(f));
      zero_line_ += ',';
    }
    zero_line_offsets_.push_back(zero_line_.size());
  }

  /// The current row as a line (CR LF included), after the floor has been applied to it.
  void line_of_current_row(std::string& line) {
    line.clear();
    const std::string_view cells = layout_.cells(table_);
    layout_.find_nonzero(cells, nonzero_);
    int f = 0;
    for (const NonzeroCell& c : nonzero_) {
      zero_cells(cells, f, c.field, line);
      if (compare(c.value, floor_) < 0) {
        put_zero(c.field, line);
      } else {
        line += left_trim(layout_.cell(cells, c.field));
        line += ',';
      }
      f = c.field + 1;
    }
    zero_cells(cells, f, layout_.field_count(), line);
    if (!line.empty()) line.pop_back();  // the comma after the last field
    line += "\r\n";
  }

 private:
  // Fields [from, to), all of which read 0.
  void zero_cells(std::string_view cells, int from, int to, std::string& line) {
    if (from >= to) return;
    const std::string_view zeros = zero_row_.bytes();
    const size_t begin = zero_row_offset(from), end = zero_row_offset(to);
    if (cells.substr(begin, end - begin) == zeros.substr(begin, end - begin)) {
      line.append(zero_line_, zero_line_offsets_[static_cast<size_t>(from)],
                  zero_line_offsets_[static_cast<size_t>(to)] -
                      zero_line_offsets_[static_cast<size_t>(from)]);
      return;
    }
    for (int f = from; f < to; ++f) {
      const std::string_view cell = layout_.cell(cells, f);
      if (cell == zero_row_.cell(f) || zero_is_below_) {
        put_zero(f, line);
        continue;
      }
      // Kept as it stands: asterisks as they are, a blank as the text of 0.
      const std::string_view text = left_trim(cell);
      line += text.empty() ? left_trim(zero_row_.cell(f)) : text;
      line += ',';
    }
  }

  // The cell := 0, written back only when its text changes.
  void put_zero(int f, std::string& line) {
    const std::string_view zero = zero_row_.cell(f);
    if (table_.get(f + 1) != zero) table_.put(f + 1, zero);
    line += left_trim(zero);
    line += ',';
  }

  // Where field f starts within the cells of a row (their end for f = the field count).
  size_t zero_row_offset(int f) const {
    const std::string_view zeros = zero_row_.bytes();
    if (f >= layout_.field_count()) return zeros.size();
    return static_cast<size_t>(layout_.cell(zeros, f).data() - zeros.data());
  }

  Table& table_;
  RowCells layout_;
  CellRow zero_row_;  ///< the text of 0 in every field
  std::string zero_line_;
  std::vector<size_t> zero_line_offsets_;
  Number floor_;
  bool zero_is_below_ = false;
  std::vector<NonzeroCell> nonzero_;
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
