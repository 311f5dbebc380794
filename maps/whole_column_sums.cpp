// Each row's cells are first checked to be blanks followed by digits; the digit of every
// byte (c & 15 is 0 for a blank) is then added to a counter per byte position, and a
// column's sum is its positions' counters times their powers of ten. Both loops run over
// the whole row without branches, so that the compiler vectorises them.
#include "maps/whole_column_sums.h"

#include <cstring>

namespace hl {

namespace {

// A field this wide cannot overflow its sums over any number of rows a table holds.
constexpr int kMaxWidth = 9;
// Rows added to the 16-bit counters before they go to the 64-bit ones: 9 × 7000 < 65536.
constexpr int64_t kRowsPerFlush = 7000;

// True when every byte is a blank or a digit and no digit is followed by a blank of the
// same cell; `inside` is 0x10 at the bytes whose next byte lies in the same cell.
bool right_aligned_digits(const unsigned char* row, const unsigned char* inside, size_t width) {
  unsigned bad = 0;
  for (size_t i = 0; i < width; ++i) {
    const unsigned c = row[i];
    bad |= (c != ' ') & (c - '0' > 9u);
  }
  // A digit has bit 0x10 set, a blank does not.
  for (size_t i = 0; i + 1 < width; ++i) bad |= row[i] & ~row[i + 1] & inside[i];
  return bad == 0;
}

}  // namespace

std::optional<std::vector<int64_t>> whole_column_sums(Table& table) {
  const int fields = table.field_count();
  std::vector<size_t> ends;
  size_t width = 0;
  for (int n = 1; n <= fields; ++n) {
    const FieldDef& f = table.field(n);
    if (f.type != FieldType::kNumeric || f.decimals != 0 || f.width > kMaxWidth) return std::nullopt;
    width += static_cast<size_t>(f.width);
    ends.push_back(width);
  }
  std::vector<unsigned char> inside(width, 0x10);
  for (size_t end : ends) inside[end - 1] = 0;
  std::vector<uint16_t> counts(width, 0);
  std::vector<uint64_t> totals(width, 0);
  const auto flush = [&] {
    for (size_t i = 0; i < width; ++i) totals[i] += counts[i];
    std::fill(counts.begin(), counts.end(), uint16_t{0});
  };
  int64_t rows = 0;
  for (table.go_top(); !table.eof(); table.skip()) {
    // The cells follow the deletion flag side by side.
    const auto* row = reinterpret_cast<const unsigned char*>(table.record().data()) + 1;
    if (!right_aligned_digits(row, inside.data(), width)) return std::nullopt;
    uint16_t* count = counts.data();
    for (size_t i = 0; i < width; ++i) count[i] = static_cast<uint16_t>(count[i] + (row[i] & 15));
    if (++rows % kRowsPerFlush == 0) flush();
  }
  flush();
  std::vector<int64_t> sums(ends.size(), 0);
  size_t start = 0;
  for (size_t j = 0; j < ends.size(); ++j) {
    int64_t sum = 0;
    for (size_t i = start; i < ends[j]; ++i) sum = sum * 10 + static_cast<int64_t>(totals[i]);
    sums[j] = sum;
    start = ends[j];
  }
  return sums;
}

}  // namespace hl
