// The digit of every byte (c & 15, which is 0 for a blank) is added to a counter per byte
// position, and a column's sum is its positions' counters times their powers of ten. That
// holds when every cell is blanks followed by digits, which the same pass checks. Sixteen
// bytes go at a time as a vector of bytes (the compiler's vector extension: SSE2 on x86,
// NEON on ARM, plain code elsewhere).
#include "maps/whole_column_sums.h"

#include <cstring>

namespace hl {

namespace {

using Bytes = unsigned char __attribute__((vector_size(16)));
constexpr size_t kLanes = sizeof(Bytes);
constexpr size_t kBlock = 2 * kLanes;

// A field this wide keeps its sums within 64 bits over as many rows as a table holds.
constexpr int kMaxWidth = 9;
// Rows added to the byte counters before they go to the wide ones: 28 × 9 < 256.
constexpr int kRowsPerFlush = 28;

bool same_block(const unsigned char* a, const unsigned char* b) {
  uint64_t x[4], y[4];
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
}

Bytes load(const unsigned char* p) {
  Bytes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The sums of one table: the byte counters, and what the rows showed that these sums do
// not hold.
class DigitCounters {
 public:
  DigitCounters(const std::vector<size_t>& ends)
      : ends_(ends), width_(ends.empty() ? 0 : ends.back()), inside_(width_ + kLanes, 0),
        zero_(width_ + kLanes, ' '), counts_(width_ + kLanes, 0), totals_(width_, 0) {
    // 0x10 where the next byte belongs to the same cell: a digit there (0x30 to 0x39) must
    // not be followed by a blank (0x20).
    size_t start = 0;
    for (size_t end : ends_) {
      for (size_t i = start; i + 1 < end; ++i) inside_[i] = 0x10;
      zero_[end - 1] = '0';
      start = end;
    }
  }

  void add(const unsigned char* row) {
    size_t i = 0;
    // Most cells hold the text of 0: runs of 32 bytes that equal it add nothing.
    for (; i + kBlock < width_; i += kBlock) {
      if (same_block(row + i, &zero_[i])) continue;
      add_lanes(row + i, i);
      add_lanes(row + i + kLanes, i + kLanes);
    }
    for (; i + kLanes < width_; i += kLanes) add_lanes(row + i, i);
    // The last bytes, through a copy that ends in blanks.
    unsigned char tail[2 * kLanes];
    std::memset(tail, ' ', sizeof tail);
    std::memcpy(tail, row + i, width_ - i);
    add_lanes(tail, i);
    if (++rows_ == kRowsPerFlush) flush();
  }

  /// The sums, or nothing when a cell was not blanks followed by digits.
  std::optional<std::vector<int64_t>> sums() {
    flush();
    for (size_t l = 0; l < kLanes; ++l)
      if (bad_[l]) return std::nullopt;
    std::vector<int64_t> sums(ends_.size(), 0);
    size_t start = 0;
    for (size_t j = 0; j < ends_.size(); ++j) {
      int64_t sum = 0;
      for (size_t i = start; i < ends_[j]; ++i) sum = sum * 10 + static_cast<int64_t>(totals_[i]);
      sums[j] = sum;
      start = ends_[j];
    }
    return sums;
  }

 private:
  // The 16 bytes at `bytes` (of which 17 may be read), at position i of the row.
  void add_lanes(const unsigned char* bytes, size_t i) {
    const Bytes c = load(bytes);
    bad_ |= check(c, load(bytes + 1), load(&inside_[i]));
    Bytes count = load(&counts_[i]);
    count += c & 15;
    std::memcpy(&counts_[i], &count, sizeof count);
  }
  // Not 0 in the bytes that are neither a blank nor a digit, or a digit before a blank of
  // its cell.
  static Bytes check(Bytes c, Bytes next, Bytes inside) {
    const Bytes blank_or_digit = (Bytes)(c == ' ') | (Bytes)(c - '0' <= 9);
    return ~blank_or_digit | (c & ~next & inside);
  }
  void flush() {
    for (size_t i = 0; i < width_; ++i) totals_[i] += counts_[i];
    std::memset(counts_.data(), 0, counts_.size());
    rows_ = 0;
  }

  const std::vector<size_t>& ends_;
  size_t width_;
  std::vector<unsigned char> inside_, zero_, counts_;
  std::vector<uint64_t> totals_;
  Bytes bad_ = {};
  int rows_ = 0;
};

}  // namespace

std::optional<std::vector<int64_t>> whole_column_sums(Table& table) {
  std::vector<size_t> ends;
  size_t width = 0;
  for (int n = 1; n <= table.field_count(); ++n) {
    const FieldDef& f = table.field(n);
    if (f.type != FieldType::kNumeric || f.decimals != 0 || f.width > kMaxWidth) return std::nullopt;
    width += static_cast<size_t>(f.width);
    ends.push_back(width);
  }
  DigitCounters counters(ends);
  // The cells follow the deletion flag side by side.
  for (table.go_top(); !table.eof(); table.skip())
    counters.add(reinterpret_cast<const unsigned char*>(table.record().data()) + 1);
  return counters.sums();
}

}  // namespace hl
