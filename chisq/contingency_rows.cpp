#include "chisq/contingency_rows.h"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/store/catalogue.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kCellWidth = catalogue::kContingencyCell.width;
constexpr int kCellDecimals = catalogue::kContingencyCell.decimals;
constexpr int kMarginWidth = 8;
// Margins with cells of their own; a title of another margin gets every cell made.
constexpr size_t kMostMargins = 32;

// A count as chisq.dbf holds it once appended: its N(12,6) text (asterisks, without an
// error, when it does not fit) and the value that text reads as.
struct StoredCount {
  char text[kCellWidth];
  double value;
};
StoredCount stored_count(double count) {
  StoredCount c;
  format_decimal_stored(count, kCellWidth, kCellDecimals, c.text, c.value);
  return c;
}

// The text of 0 in a cell, the bulk of every table.
const std::array<char, kCellWidth> kZeroCell = [] {
  std::array<char, kCellWidth> text{};
  format_integer(0, kCellWidth, kCellDecimals, text.data());
  return text;
}();

// A cell's text; false when it came out as asterisks.
bool put(double value, char* at, double& stored) {
  if (value == 0) {
    std::memcpy(at, kZeroCell.data(), kCellWidth);
    stored = 0;
    return true;
  }
  return format_decimal_stored(value, kCellWidth, kCellDecimals, at, stored);
}

size_t word_cells_at(size_t j) { return 1 + j * kCellWidth; }

}  // namespace

// The cells of chisq.dbf, expected.dbf and obs_exp.dbf of the words a row of this margin
// does not hold, laid out as in a record, and their stored values; those of tfidf.dbf and
// of the ratio table are 0.
struct ContingencyRows::MarginCells {
  double margin = 0;
  bool usable = true;  // false when a cell came out as asterisks: made row by row then
  std::array<std::string, kContingencyTables> records;
  std::vector<CellSums> cells;
};

ContingencyRows::ContingencyRows(const std::vector<ColumnFigures>& columns, double grand_total)
    : columns_(columns), grand_total_(grand_total), words_(columns.size()),
      record_length_(word_cells_at(words_) + kMarginWidth) {
  zero_cells_.resize(words_ * kCellWidth);
  for (size_t j = 0; j < words_; ++j) {
    double unused;
    put(0, zero_cells_.data() + j * kCellWidth, unused);
  }
}

ContingencyRows::~ContingencyRows() = default;

double ContingencyRows::margin_of(const std::vector<NonzeroCell>& counts) {
  double vrow = 0;
  for (const NonzeroCell& c : counts) {
    // A small whole count is stored as itself.
    const double v = c.value.as_double();
    vrow += v >= 0 && v < 1e5 && v == static_cast<double>(static_cast<int64_t>(v)) ? v : stored_count(v).value;
  }
  char text[kMarginWidth];
  return format_decimal(vrow, kMarginWidth, 0, text) ? vrow : 0;
}

ContingencyRows::CellSums ContingencyRows::encode_cell(
    const NonzeroCell* count, double margin, size_t j, size_t at,
    const std::array<char*, kContingencyTables>& out, std::vector<int>& wide) const {
  StoredCount obs{};
  if (count != nullptr) obs = stored_count(count->value.as_double());
  const ContingencyCells c = contingency_cells(obs.value, margin, grand_total_, columns_[j]);
  CellSums s{j, 0, 0, 0, 0};
  // Where e is 0 chisq.dbf keeps the count as appended.
  if (c.expected > 0) {
    if (!put(c.chi_square, out[kChiSquare] + at, s.chi_square)) wide.push_back(int(j));
  } else {
    if (count != nullptr) std::memcpy(out[kChiSquare] + at, obs.text, kCellWidth);
    else put(0, out[kChiSquare] + at, s.chi_square);
    s.chi_square = obs.value;
  }
  if (!put(c.difference, out[kDifference] + at, s.difference)) wide.push_back(int(j));
  s.difference = std::fabs(s.difference);
  double unused;
  if (!put(c.expected, out[kExpected] + at, unused)) wide.push_back(int(j));
  char ratio_text[kCellWidth];
  if (!put(c.ratio, ratio_text, s.ratio)) wide.push_back(int(j));
  if (!put(c.tfidf, out[kTfidf] + at, s.tfidf)) wide.push_back(int(j));
  return s;
}

void ContingencyRows::prepare(Row& row) {
  row.margin = margin_of(row.counts);
  find_shared(row);
  if (row.shared != nullptr || shared_.size() == kMostMargins) return;
  for (const std::unique_ptr<MarginCells>& m : shared_)
    if (m->margin == row.margin) return;  // shared, but not usable
  share(row.margin);
  find_shared(row);
}

void ContingencyRows::find_shared(Row& row) const {
  row.shared = nullptr;
  for (const std::unique_ptr<MarginCells>& m : shared_) {
    if (m->margin == row.margin) {
      row.shared = m->usable ? m.get() : nullptr;
      return;
    }
  }
}

void ContingencyRows::share(double margin) {
  if (shared_.size() == kMostMargins) return;
  for (const std::unique_ptr<MarginCells>& m : shared_)
    if (m->margin == margin) return;
  auto m = std::make_unique<MarginCells>();
  m->margin = margin;
  std::array<char*, kContingencyTables> out;
  for (int t = 0; t < kContingencyTables; ++t) {
    m->records[size_t(t)].resize(record_length_);
    out[size_t(t)] = m->records[size_t(t)].data();
  }
  std::vector<int> wide;
  for (size_t j = 0; j < words_; ++j) m->cells.push_back(encode_cell(nullptr, margin, j, word_cells_at(j), out, wide));
  m->usable = wide.empty();
  shared_.push_back(std::move(m));
}

void ContingencyRows::encode(Row& row) const {
  std::array<char*, kContingencyTables> out;
  for (int t = 0; t < kContingencyTables; ++t) {
    row.records[size_t(t)].resize(record_length_);
    out[size_t(t)] = row.records[size_t(t)].data();
    out[size_t(t)][0] = ' ';
  }
  row.wide.clear();
  row.counted.clear();
  row.cells.clear();
  char* margin_at = out[0] + word_cells_at(words_);
  if (!format_decimal(row.margin, kMarginWidth, 0, margin_at)) row.wide.push_back(int(words_));
  for (int t = 1; t < kContingencyTables; ++t)
    std::memcpy(out[size_t(t)] + word_cells_at(words_), margin_at, kMarginWidth);

  if (row.shared != nullptr) {
    const size_t cells = words_ * kCellWidth;
    for (int t = 0; t < kContingencyTables; ++t) {
      const char* from = t == kTfidf ? zero_cells_.data() : row.shared->records[size_t(t)].data() + 1;
      std::memcpy(out[size_t(t)] + 1, from, cells);
    }
    for (const NonzeroCell& c : row.counts)
      row.counted.push_back(encode_cell(&c, row.margin, size_t(c.cell), word_cells_at(size_t(c.cell)), out, row.wide));
    return;
  }
  size_t next = 0;  // the next of row.counts
  for (size_t j = 0; j < words_; ++j) {
    const bool counted = next < row.counts.size() && size_t(row.counts[next].cell) == j;
    row.cells.push_back(encode_cell(counted ? &row.counts[next++] : nullptr, row.margin, j, word_cells_at(j), out, row.wide));
  }
}

const std::vector<ContingencyRows::CellSums>& ContingencyRows::shared_cells(const Row& row) const {
  return row.shared->cells;
}

void ContingencyRows::encode_sums(Row& row, Scratch& scratch) const {
  row.wide.clear();
  row.counted.clear();
  row.cells.clear();
  char margin_text[kMarginWidth];
  if (!format_decimal(row.margin, kMarginWidth, 0, margin_text)) row.wide.push_back(int(words_));
  std::array<char*, kContingencyTables> out;
  for (int t = 0; t < kContingencyTables; ++t) out[size_t(t)] = scratch.cells[size_t(t)];
  if (row.shared != nullptr) {
    for (const NonzeroCell& c : row.counts)
      row.counted.push_back(encode_cell(&c, row.margin, size_t(c.cell), 0, out, row.wide));
    return;
  }
  size_t next = 0;
  for (size_t j = 0; j < words_; ++j) {
    const bool counted = next < row.counts.size() && size_t(row.counts[next].cell) == j;
    row.cells.push_back(encode_cell(counted ? &row.counts[next++] : nullptr, row.margin, j, 0, out, row.wide));
  }
}

void ContingencyRows::add_to(const Row& row, WordSums& sums) const {
  auto add = [&sums](const CellSums& s) {
    sums.chi_square[s.field] += s.chi_square;
    sums.difference[s.field] += s.difference;
    sums.tfidf[s.field] += s.tfidf;
    sums.ratio[s.field] += s.ratio;
  };
  if (row.shared == nullptr) {
    for (const CellSums& s : row.cells) add(s);
    return;
  }
  // The shared cells add nothing to the tf-idf and ratio sums: they are 0 there.
  const std::vector<CellSums>& shared = row.shared->cells;
  size_t j = 0;
  auto add_shared_up_to = [&](size_t end) {
    for (; j < end; ++j) {
      sums.chi_square[j] += shared[j].chi_square;
      sums.difference[j] += shared[j].difference;
    }
  };
  for (const CellSums& s : row.counted) {
    add_shared_up_to(s.field);
    add(s);
    j = s.field + 1;
  }
  add_shared_up_to(words_);
}

}  // namespace hl
