#include "similarity/row_cells.h"

#include <cstdint>
#include <cstring>

#include "values/field_parse.h"

namespace hl {

namespace {

constexpr uint64_t kOnes = ~uint64_t{0} / 255;
constexpr uint64_t kLow7 = kOnes * 127;
constexpr uint64_t kHigh = kOnes * 128;

// The high bit of every one of the eight bytes that lies strictly between '0' and ':',
// that is 1 to 9. Bytes of 128 and more never count.
inline uint64_t digits_1_to_9(uint64_t x) {
  const uint64_t low = x & kLow7;
  return (kOnes * (127 + ':') - low) & ~x & (low + kOnes * (127 - '0')) & kHigh;
}

inline bool is_digit_1_to_9(char c) { return static_cast<unsigned char>(c - '1') < 9; }

bool is_zero(const Number& n) { return n.is_integer() ? n.integer == 0 : n.decimal == 0; }

}  // namespace

RowCells::RowCells(const Table& table) {
  const int fields = table.field_count();
  for (int n = 1; n <= fields; ++n) {
    const FieldDef& f = table.field(n);
    widths_.push_back(f.width);
    decimals_.push_back(f.decimals);
    starts_.push_back(cells_width_);
    cells_width_ += static_cast<size_t>(f.width);
    ends_.push_back(cells_width_);
    field_at_.insert(field_at_.end(), static_cast<size_t>(f.width), n - 1);
    if (f.decimals != 0) all_integer_ = false;
  }
}

std::string_view RowCells::cells(const Table& table) const {
  if (widths_.empty()) return {};
  // The fields lie side by side in the record from field 1 on (as put_run writes them).
  return {table.get(1).data(), cells_width_};
}

void RowCells::find_nonzero(std::string_view cells, std::vector<NonzeroCell>& out) const {
  out.clear();
  const char* p = cells.data();
  const size_t size = cells.size() < cells_width_ ? cells.size() : cells_width_;
  size_t i = 0;
  while (i < size) {
    // Runs of cells that read 0 are passed 32 bytes at a time.
    if (i + 32 <= size) {
      uint64_t w[4];
      std::memcpy(w, p + i, 32);
      if ((digits_1_to_9(w[0]) | digits_1_to_9(w[1]) | digits_1_to_9(w[2]) |
           digits_1_to_9(w[3])) == 0) {
        i += 32;
        continue;
      }
    }
    if (i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (digits_1_to_9(word) == 0) {
        i += 8;
        continue;
      }
    }
    if (!is_digit_1_to_9(p[i])) {
      ++i;
      continue;
    }
    const int field = field_at_[i];
    const size_t f = static_cast<size_t>(field);
    Number value = parse_number(cells.substr(starts_[f], static_cast<size_t>(widths_[f])),
                                widths_[f], decimals_[f]);
    if (!is_zero(value)) out.push_back({field, value});
    i = ends_[f];
  }
}

}  // namespace hl
