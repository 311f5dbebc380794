/*
 * Lays the fields of a table end to end in one string and fills cells in place, at offsets worked
 * out once in the constructor. A caller zeroes or sets cells and keeps a fit flag for each field;
 * put_cells then copies the bytes into the current record and reports the misfits.
 */
#include "similarity/cell_row.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/base/run_error.h"
#include "values/number_text.h"

namespace hl {

CellRow::CellRow(const Table& table) {
  size_t width = 0;
  for (int cell = 0; cell < table.field_count(); ++cell) {
    const FieldDef& f = table.field(field_of_cell(cell));
    widths_.push_back(f.width);
    decimals_.push_back(f.decimals);
    starts_.push_back(width);
    width += static_cast<size_t>(f.width);
  }
  bytes_.assign(width, ' ');
  zeros_.assign(width, ' ');
  for (size_t f = 0; f < widths_.size(); ++f) {
    zero_fits_.push_back(format_integer(0, widths_[f], decimals_[f], &zeros_[starts_[f]]));
  }
}

// A negative count acts as 0 and one past the last field as all fields, where no next start exists
// and the row's full size is the end. With widths 4, 6 and 5, a count of 2 copies 10 bytes of
// ready zero text and blanks the last 5.
void CellRow::set_zero(int count, std::vector<char>& fits) {
  const size_t fields = widths_.size();
  const size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), fields);
  const size_t end = n < fields ? starts_[n] : bytes_.size();
  std::memcpy(bytes_.data(), zeros_.data(), end);
  std::memset(bytes_.data() + end, ' ', bytes_.size() - end);
  fits.assign(fields, 1);
  std::copy(zero_fits_.begin(), zero_fits_.begin() + static_cast<std::ptrdiff_t>(n), fits.begin());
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

// The bytes go in before the flags are read, so the record already holds the row when the first
// error is raised.
void put_cells(Table& table, const CellRow& row, const std::vector<char>& fits) {
  if (table.field_count() == 0) return;
  table.put_run(1, row.bytes());
  for (size_t f = 0; f < fits.size(); ++f) {
    if (!fits[f])
      table.host().raise(data_width_error(table.field_name(field_of_cell(int(f))), table.name(), table.recno()));
  }
}

}  // namespace hl
