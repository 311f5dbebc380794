#include "similarity/row_cells.h"

#include <cstdint>
#include <cstring>

#include "values/field_parse.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr size_t kBlock = 32;

// True when the kBlock bytes at `a` and `b` are the same.
inline bool same_block(const char* a, const char* b) {
  uint64_t x[4], y[4];
  std::memcpy(x, a, kBlock);
  std::memcpy(y, b, kBlock);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
}

bool is_zero(const Number& n) { return n.is_integer() ? n.integer == 0 : n.decimal == 0; }

}  // namespace

RowCells::RowCells(const Table& table) {
  const int fields = table.field_count();
  size_t width = 0;
  for (int cell = 0; cell < fields; ++cell) {
    const FieldDef& f = table.field(field_of_cell(cell));
    widths_.push_back(f.width);
    decimals_.push_back(f.decimals);
    starts_.push_back(width);
    width += static_cast<size_t>(f.width);
    field_at_.insert(field_at_.end(), static_cast<size_t>(f.width), cell);
    if (f.decimals != 0) all_integer_ = false;
  }
  starts_.push_back(width);
  zeros_.assign(width, ' ');
  for (int f = 0; f < fields; ++f) {
    format_integer(0, widths_[static_cast<size_t>(f)], decimals_[static_cast<size_t>(f)],
                   &zeros_[starts_[static_cast<size_t>(f)]]);
  }
}

std::string_view RowCells::cells(const Table& table) const {
  if (widths_.empty()) return {};
  // The fields lie side by side in the record from field 1 on (as put_run writes them).
  return {table.get(1).data(), zeros_.size()};
}

template <bool kNonzeroOnly>
void RowCells::scan(std::string_view cells, std::vector<NonzeroCell>& out) const {
  out.clear();
  const char* p = cells.data();
  const char* zero = zeros_.data();
  const size_t size = cells.size() < zeros_.size() ? cells.size() : zeros_.size();
  size_t i = 0;
  while (i < size) {
    // Runs of cells that hold the text of 0 are passed a block at a time.
    if (i + kBlock <= size && same_block(p + i, zero + i)) {
      i += kBlock;
      continue;
    }
    // Within a block that differs, eight bytes at a time up to the cell that differs.
    if (i + 8 <= size && std::memcmp(p + i, zero + i, 8) == 0) {
      i += 8;
      continue;
    }
    if (p[i] == zero[i]) {
      ++i;
      continue;
    }
    const int field = field_at_[i];
    const size_t f = static_cast<size_t>(field);
    const size_t begin = starts_[f], end = starts_[f + 1];
    if (end <= size) {
      const std::string_view cell = cells.substr(begin, end - begin);
      const Number value = parse_number(cell, widths_[f], decimals_[f]);
      if (!kNonzeroOnly || !is_zero(value)) out.push_back({field, value});
    }
    i = end;
  }
}

void RowCells::find_nonzero(std::string_view cells, std::vector<NonzeroCell>& out) const {
  scan<true>(cells, out);
}

void RowCells::find_other_than_zero_text(std::string_view cells,
                                         std::vector<NonzeroCell>& out) const {
  scan<false>(cells, out);
}

}  // namespace hl
