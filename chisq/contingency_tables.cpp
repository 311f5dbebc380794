#include "chisq/contingency_tables.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "chisq/contingency_cells.h"
#include "chisq/row_batches.h"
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
constexpr int kBatchRows = 16;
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

// The rows of one batch: matrix records in, the four tables' records and the stored
// cells for the sums out.
struct Batch {
  std::string input;
  std::array<std::string, kTableCount> output;
  std::vector<char> empty;     // per row: ROWMARGIN is 0
  std::vector<double> stored;  // per row: kSumCount x words
  std::vector<std::vector<int>> wide;  // per row: the fields (0-based) that got asterisks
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
    for (Batch& b : batches_) {
      b.input.resize(kBatchRows * in_length_);
      for (std::string& o : b.output) o.resize(kBatchRows * out_length_);
      b.empty.resize(kBatchRows);
      b.stored.resize(kBatchRows * kSumCount * words_);
      b.wide.resize(kBatchRows);
    }
    sums_.fields.reserve(words_);
    for (int n = 1; n <= matrix.field_count(); ++n) sums_.fields.push_back(matrix.field_name(n));
    for (std::vector<double>* s : {&sums_.frequency, &sums_.chi_square, &sums_.difference,
                                   &sums_.tfidf, &sums_.ratio})
      s->assign(words_, 0.0);
    for (size_t j = 0; j < words_; ++j) sums_.frequency[j] = figures.columns[j].column_sum;
  }

  WordSums run() {
    RowBatchSteps steps;
    steps.read = [this](int b, int64_t first, int count) { read(b, first, count); };
    steps.encode = [this](int b, int i) { encode(batches_[size_t(b)], size_t(i)); };
    steps.write = [this](int b, int64_t, int count) { write(batches_[size_t(b)], count); };
    run_row_batches(matrix_.row_count(), kBatchRows, steps);
    return std::move(sums_);
  }

 private:
  void read(int b, int64_t first, int count) {
    store_.host().progress(kTablesStage, first - 1, matrix_.row_count());
    Batch& batch = batches_[size_t(b)];
    matrix_.go_to(first);
    for (int i = 0; i < count; ++i, matrix_.skip()) {
      std::string_view record = matrix_.record();
      record.copy(batch.input.data() + size_t(i) * in_length_, in_length_);
    }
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
  void encode(Batch& batch, size_t i) const {
    const char* record = batch.input.data() + i * in_length_;
    std::array<char*, kTableCount> out;
    for (int t = 0; t < kTableCount; ++t) {
      out[t] = batch.output[t].data() + i * out_length_;
      out[t][0] = ' ';
    }
    double* stored = batch.stored.data() + i * kSumCount * words_;
    std::vector<int>& wide = batch.wide[i];
    wide.clear();

    thread_local std::vector<NonzeroCell> counts;
    cells_.find_nonzero(std::string_view(record + 1, in_length_ - 1), counts);
    const double margin = margin_of(counts);
    batch.empty[i] = margin == 0;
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

  // The rows go out, then their too-wide cells go to the error screen in row order.
  void write(Batch& batch, int count) {
    for (int t = 0; t < kTableCount; ++t) {
      if (t == kExpected) continue;
      tables_[t]->append_records(
          std::string_view(batch.output[t].data(), size_t(count) * out_length_));
    }
    // expected.dbf: the runs of rows with a margin.
    const char* expected = batch.output[kExpected].data();
    for (int i = 0; i < count;) {
      int end = i;
      while (end < count && !batch.empty[size_t(end)]) ++end;
      if (end > i) {
        tables_[kExpected]->append_records(std::string_view(
            expected + size_t(i) * out_length_, size_t(end - i) * out_length_));
      }
      i = end + 1;
    }
    std::array<double*, kSumCount> sums = {sums_.chi_square.data(), sums_.difference.data(),
                                           sums_.tfidf.data(), sums_.ratio.data()};
    for (int i = 0; i < count; ++i) {
      const double* stored = batch.stored.data() + size_t(i) * kSumCount * words_;
      for (int s = 0; s < kSumCount; ++s) {
        double* sum = sums[s];
        const double* row = stored + size_t(s) * words_;
        for (size_t j = 0; j < words_; ++j) sum[j] += row[j];
      }
      for (int field : batch.wide[size_t(i)]) {
        store_.host().raise(data_width_error(tables_[0]->field_name(field + 1)));
      }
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
  std::array<Batch, 2> batches_;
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
