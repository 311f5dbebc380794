#include "chisq/contingency_tables.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "chisq/contingency_cells.h"
#include "chisq/row_pipeline.h"
#include "platform/base/run_error.h"
#include "platform/store/structure_rows.h"
#include "similarity/row_cells.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kMatrixSlot = 1;
constexpr int kStructureSlot = 2;
constexpr int kFirstTableSlot = 2;  // the four tables take slots 2 to 5
constexpr int kCellWidth = 12;
constexpr int kCellDecimals = 6;
constexpr int kMarginWidth = 8;
constexpr std::string_view kRowMargin = "ROWMARGIN";
constexpr std::string_view kRatioTable = "obsexp.dbf";
constexpr int kSlots = 32;
constexpr std::string_view kFiguresStage = "Chi-square: summing the occurrence matrix";
constexpr std::string_view kTablesStage = "Chi-square: writing the contingency tables";

// The tables written, chisq.dbf first, then its copies in their order. expected.dbf gets
// only the rows whose ROWMARGIN is not 0: the empty-row removal takes the others anyway.
enum TableId { kChiSquare, kExpected, kDifference, kTfidf, kTableCount };
constexpr std::array<std::string_view, kTableCount> kTableNames = {"chisq", "expected",
                                                                   "obs_exp", "tfidf"};
// The stored cells that the word statistics add up, per row and word.
enum SumId { kSumChiSquare, kSumDifference, kSumTfidf, kSumRatio, kSumCount };

struct MatrixFigures {
  std::vector<ColumnFigures> columns;
  double grand_total = 0;  // VSUM
  std::vector<int64_t> empty_rows;
};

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

// ROWMARGIN as stored: the row's sum when it fits N(8,0), else 0 (it reads asterisks).
double stored_margin(double margin) {
  char text[kMarginWidth];
  return format_decimal(margin, kMarginWidth, 0, text) ? margin : 0;
}

// The stored margin of a row whose counts, as chisq.dbf holds them, are the cells that
// read other than 0: the row's sum, field by field.
double margin_of(const std::vector<NonzeroCell>& counts) {
  double vrow = 0;
  for (const NonzeroCell& c : counts) vrow += stored_count(c.value.as_double()).value;
  return stored_margin(vrow);
}

void write_structure_table(Store& store, const Table& matrix) {
  store.remove_file("temp.dbf");
  Table& temp = store.create_structure(kStructureSlot, "temp");
  for (int n = 1; n <= matrix.field_count(); ++n) {
    temp.append_blank();
    put_structure_row(temp, matrix.field_name(n), "N", kCellWidth, kCellDecimals);
  }
  temp.append_blank();
  put_structure_row(temp, kRowMargin, "n", kMarginWidth);  // FIELD_DEC stays blank
  store.close(kStructureSlot);
}

// Column sums, document frequencies, row margins and the grand total in one walk; only
// the cells that read other than 0 are parsed.
MatrixFigures read_figures(Table& matrix, const RowCells& cells) {
  MatrixFigures m;
  m.columns.resize(size_t(cells.field_count()));
  std::vector<NonzeroCell> counts;
  const int64_t rows = matrix.row_count();
  for (matrix.go_top(); !matrix.eof(); matrix.skip()) {
    matrix.host().progress(kFiguresStage, matrix.recno() - 1, rows);
    cells.find_nonzero(cells.cells(matrix), counts);
    for (const NonzeroCell& c : counts) {
      const double value = c.value.as_double();
      ColumnFigures& column = m.columns[size_t(c.field)];
      column.column_sum += value;
      if (value > 0) ++column.documents;
    }
    const double margin = margin_of(counts);
    m.grand_total += margin;
    if (margin == 0) m.empty_rows.push_back(matrix.recno());
  }
  for (ColumnFigures& c : m.columns) {
    if (c.documents > 0) c.idf = inverse_document_frequency(rows, c.documents);
  }
  return m;
}

// One row on its way: its matrix record in, the four tables' records and the stored
// cells for the sums out.
struct Slot {
  std::string input;
  std::array<std::string, kTableCount> output;
  bool empty = false;          // ROWMARGIN is 0
  std::vector<double> stored;  // kSumCount x words
  std::vector<int> wide;       // the fields (0-based) that got asterisks
};

class ContingencyWriter {
 public:
  ContingencyWriter(Store& store, Table& matrix, const RowCells& cells,
                    const MatrixFigures& figures)
      : store_(store), matrix_(matrix), cells_(cells), figures_(figures),
        words_(size_t(cells.field_count())), in_length_(1) {
    for (int n = 1; n <= matrix.field_count(); ++n) in_length_ += size_t(matrix.field(n).width);
    for (int t = 0; t < kTableCount; ++t) {
      tables_[t] = &store.create_from(kFirstTableSlot + t, kTableNames[t], "temp");
    }
    out_length_ = 1 + words_ * kCellWidth + kMarginWidth;
    format_decimal(0, kCellWidth, kCellDecimals, zero_text_);
    for (Slot& slot : slots_) {
      slot.input.resize(in_length_);
      for (std::string& o : slot.output) o.resize(out_length_);
      slot.stored.resize(kSumCount * words_);
    }
    sums_.fields.reserve(words_);
    for (int n = 1; n <= matrix.field_count(); ++n) sums_.fields.push_back(matrix.field_name(n));
    for (std::vector<double>* s : {&sums_.frequency, &sums_.chi_square, &sums_.difference,
                                   &sums_.tfidf, &sums_.ratio})
      s->assign(words_, 0.0);
    for (size_t j = 0; j < words_; ++j) sums_.frequency[j] = figures.columns[j].column_sum;
  }

  WordSums run() {
    RowPipelineSteps steps;
    steps.read = [this](int slot, int64_t row) { read(slots_[size_t(slot)], row); };
    steps.encode = [this](int slot) { encode(slots_[size_t(slot)]); };
    steps.write = [this](int slot, int64_t) { write(slots_[size_t(slot)]); };
    run_row_pipeline(matrix_.row_count(), kSlots, steps);
    return std::move(sums_);
  }

 private:
  void read(Slot& slot, int64_t row) {
    store_.host().progress(kTablesStage, row - 1, matrix_.row_count());
    matrix_.go_to(row);
    matrix_.record().copy(slot.input.data(), in_length_);
  }

  // Writes a cell's text; false when it came out as asterisks.
  bool put(double value, char* at, double& stored) const {
    if (value == 0) {  // the bulk of every table
      std::memcpy(at, zero_text_, kCellWidth);
      stored = 0;
      return true;
    }
    return format_decimal_stored(value, kCellWidth, kCellDecimals, at, stored);
  }

  // One row of all four tables, and the ratio table's stored cells.
  void encode(Slot& slot) const {
    const char* record = slot.input.data();
    std::array<char*, kTableCount> out;
    for (int t = 0; t < kTableCount; ++t) {
      out[t] = slot.output[t].data();
      out[t][0] = ' ';
    }
    double* stored = slot.stored.data();
    std::vector<int>& wide = slot.wide;
    wide.clear();

    thread_local std::vector<NonzeroCell> counts;
    cells_.find_nonzero(std::string_view(record + 1, in_length_ - 1), counts);
    const double margin = margin_of(counts);
    slot.empty = margin == 0;
    char* margin_at = out[0] + 1 + words_ * kCellWidth;
    if (!format_decimal(margin, kMarginWidth, 0, margin_at)) wide.push_back(int(words_));
    for (int t = 1; t < kTableCount; ++t)
      std::memcpy(out[t] + 1 + words_ * kCellWidth, margin_at, kMarginWidth);

    size_t next = 0;  // the next cell of `counts`
    StoredCount obs{};
    for (size_t j = 0; j < words_; ++j) {
      obs.value = 0;
      const bool counted = next < counts.size() && size_t(counts[next].field) == j;
      if (counted) obs = stored_count(counts[next++].value.as_double());
      const ContingencyCells c =
          contingency_cells(obs.value, margin, figures_.grand_total, figures_.columns[j]);
      const size_t at = 1 + j * kCellWidth;
      bool fits = true;
      // Where e is 0 chisq.dbf keeps the count as appended.
      if (c.expected > 0) {
        fits = put(c.chi_square, out[kChiSquare] + at, stored[kSumChiSquare * words_ + j]);
      } else {
        std::memcpy(out[kChiSquare] + at, counted ? obs.text : zero_text_, kCellWidth);
        stored[kSumChiSquare * words_ + j] = obs.value;
      }
      if (!fits) wide.push_back(int(j));
      double& difference = stored[kSumDifference * words_ + j];
      if (!put(c.difference, out[kDifference] + at, difference)) wide.push_back(int(j));
      difference = std::fabs(difference);
      double unused;
      if (!put(c.expected, out[kExpected] + at, unused)) wide.push_back(int(j));
      char ratio_text[kCellWidth];
      if (!put(c.ratio, ratio_text, stored[kSumRatio * words_ + j])) wide.push_back(int(j));
      if (!put(c.tfidf, out[kTfidf] + at, stored[kSumTfidf * words_ + j]))
        wide.push_back(int(j));
    }
  }

  // The row goes out, then its too-wide cells go to the error screen; the sums add its
  // stored cells in row order.
  void write(Slot& slot) {
    for (int t = 0; t < kTableCount; ++t) {
      if (t == kExpected && slot.empty) continue;
      tables_[t]->append_records(slot.output[t]);
    }
    std::array<double*, kSumCount> sums = {sums_.chi_square.data(), sums_.difference.data(),
                                           sums_.tfidf.data(), sums_.ratio.data()};
    for (int s = 0; s < kSumCount; ++s) {
      double* sum = sums[s];
      const double* row = slot.stored.data() + size_t(s) * words_;
      for (size_t j = 0; j < words_; ++j) sum[j] += row[j];
    }
    for (int field : slot.wide) {
      store_.host().raise(data_width_error(tables_[0]->field_name(field + 1)));
    }
  }

  Store& store_;
  Table& matrix_;
  const RowCells& cells_;
  const MatrixFigures& figures_;
  size_t words_ = 0;
  size_t in_length_ = 0;
  size_t out_length_ = 0;
  char zero_text_[kCellWidth];
  std::array<Table*, kTableCount> tables_{};
  std::array<Slot, kSlots> slots_;
  WordSums sums_;
};

}  // namespace

ContingencyResult build_contingency_tables(Store& store) {
  ContingencyResult result;
  Table* matrix = store.open(kMatrixSlot, "matrix");
  if (matrix == nullptr) return result;
  const RowCells cells(*matrix);
  write_structure_table(store, *matrix);
  MatrixFigures figures = read_figures(*matrix, cells);
  // The ratio table serves only its sums, which are gathered without it; what an earlier
  // run left of that name goes now.
  store.remove_file(kRatioTable);
  result.sums = ContingencyWriter(store, *matrix, cells, figures).run();
  result.empty_rows = std::move(figures.empty_rows);
  store.close_all();
  return result;
}

}  // namespace hl
