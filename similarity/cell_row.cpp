#include "similarity/cell_row.h"

#include <cstring>

#include "platform/base/run_error.h"
#include "values/number_text.h"

namespace hl {

CellRow::CellRow(const Table& table) {
  size_t width = 0;
  for (int n = 1; n <= table.field_count(); ++n) {
    const FieldDef& f = table.field(n);
    widths_.push_back(f.width);
    decimals_.push_back(f.decimals);
    starts_.push_back(width);
    width += static_cast<size_t>(f.width);
  }
  bytes_.assign(width, ' ');
}

void CellRow::blank(int field) {
  const size_t f = static_cast<size_t>(field);
  std::memset(&bytes_[starts_[f]], ' ', static_cast<size_t>(widths_[f]));
}

bool CellRow::set(int field, const Number& value) {
  const size_t f = static_cast<size_t>(field);
  char* out = &bytes_[starts_[f]];
  return value.is_integer() ? format_integer(value.integer, widths_[f], decimals_[f], out)
                            : format_decimal(value.decimal, widths_[f], decimals_[f], out);
}

std::string_view CellRow::cell(int field) const {
  const size_t f = static_cast<size_t>(field);
  return std::string_view(bytes_).substr(starts_[f], static_cast<size_t>(widths_[f]));
}

void put_cells(Table& table, const CellRow& row, const std::vector<char>& fits) {
  if (table.field_count() == 0) return;
  table.put_run(1, row.bytes());
  for (size_t f = 0; f < fits.size(); ++f) {
    if (!fits[f]) table.host().raise(data_width_error(table.field(static_cast<int>(f) + 1).name));
  }
}

}  // namespace hl
