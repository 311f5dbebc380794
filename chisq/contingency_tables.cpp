#include "chisq/contingency_tables.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "chisq/contingency_cells.h"
#include "chisq/record_cells.h"
#include "chisq/row_batches.h"
#include "platform/base/run_error.h"
#include "platform/store/structure_rows.h"
#include "values/field_parse.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kMatrixSlot = 1;
constexpr int kStructureSlot = 2;
constexpr int kFirstTableSlot = 2;  // the five tables take slots 2 to 6
constexpr int kCellWidth = 12;
constexpr int kCellDecimals = 6;
constexpr int kMarginWidth = 8;
constexpr std::string_view kRowMargin = "ROWMARGIN";
constexpr int kBatchRows = 32;

// The five tables in the order they are made: chisq.dbf first, then its copies.
enum TableId { kChiSquare, kExpected, kDifference, kTfidf, kRatio, kTableCount };
constexpr std::array<std::string_view, kTableCount> kTableNames = {"chisq", "expected",
                                                                   "obs_exp", "tfidf", "obsexp"};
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
  c.value = format_decimal(count, kCellWidth, kCellDecimals, c.text) ? count : 0;
  return c;
}

// ROWMARGIN as stored: the row's sum when it fits N(8,0), else 0 (it reads asterisks).
double stored_margin(double margin) {
  char text[kMarginWidth];
  return format_decimal(margin, kMarginWidth, 0, text) ? margin : 0;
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

// Column sums, document frequencies, row margins and the grand total in one pass; the
// counts are read on all cores and added up in row order.
MatrixFigures read_figures(Table& matrix, const RecordCells& cells) {
  MatrixFigures m;
  const size_t words = cells.fields.size();
  m.columns.resize(words);
  struct Counts {
    std::string records;
    std::vector<double> values;  // per row: the counts, then the row margin as stored
  };
  std::array<Counts, 2> batches;
  for (Counts& b : batches) {
    b.records.resize(kBatchRows * cells.length);
    b.values.resize(kBatchRows * (words + 1));
  }
  RowBatchSteps steps;
  steps.read = [&](int b, int64_t first, int count) {
    matrix.host().poll_cancel();
    matrix.go_to(first);
    for (int i = 0; i < count; ++i, matrix.skip())
      matrix.record().copy(batches[size_t(b)].records.data() + size_t(i) * cells.length,
                           cells.length);
  };
  steps.encode = [&](int b, int i) {
    const char* record = batches[size_t(b)].records.data() + size_t(i) * cells.length;
    double* values = batches[size_t(b)].values.data() + size_t(i) * (words + 1);
    double vrow = 0;
    for (size_t j = 0; j < words; ++j) {
      values[j] = cells.value(record, j);
      vrow += stored_count(values[j]).value;
    }
    values[words] = stored_margin(vrow);
  };
  steps.write = [&](int b, int64_t first, int count) {
    for (int i = 0; i < count; ++i) {
      const double* values = batches[size_t(b)].values.data() + size_t(i) * (words + 1);
      for (size_t j = 0; j < words; ++j) {
        m.columns[j].column_sum += values[j];
        if (values[j] > 0) ++m.columns[j].documents;
      }
      m.grand_total += values[words];
      if (values[words] == 0) m.empty_rows.push_back(first + i);
    }
  };
  run_row_batches(matrix.row_count(), kBatchRows, steps);
  for (ColumnFigures& c : m.columns) {
    if (c.documents > 0) c.idf = inverse_document_frequency(matrix.row_count(), c.documents);
  }
  return m;
}

// A cell that came out as asterisks: its table and its field (0-based).
struct WideCell {
  int table;
  int field;
};

// The rows of one batch: matrix records in, the five tables' records and the stored
// cells for the sums out.
struct Batch {
  std::string input;
  std::array<std::string, kTableCount> output;
  std::vector<double> stored;  // per row: kSumCount x words
  std::vector<std::vector<WideCell>> wide;
};

class ContingencyWriter {
 public:
  ContingencyWriter(Store& store, Table& matrix, const MatrixFigures& figures)
      : store_(store), matrix_(matrix), figures_(figures), in_(matrix) {
    for (int t = 0; t < kTableCount; ++t) {
      tables_[t] = &store.create_from(kFirstTableSlot + t, kTableNames[t], "temp");
    }
    out_length_ = RecordCells(*tables_[0]).length;
    words_ = in_.fields.size();
    for (Batch& b : batches_) {
      b.input.resize(kBatchRows * in_.length);
      for (std::string& o : b.output) o.resize(kBatchRows * out_length_);
      b.stored.resize(kBatchRows * kSumCount * words_);
      b.wide.resize(kBatchRows);
    }
    sums_.fields.reserve(words_);
    for (const FieldDef& f : in_.fields) sums_.fields.push_back(f.name);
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
    store_.host().poll_cancel();
    Batch& batch = batches_[size_t(b)];
    matrix_.go_to(first);
    for (int i = 0; i < count; ++i, matrix_.skip()) {
      std::string_view record = matrix_.record();
      record.copy(batch.input.data() + size_t(i) * in_.length, in_.length);
    }
  }

  // One row of all five tables.
  void encode(Batch& batch, size_t i) const {
    const char* record = batch.input.data() + i * in_.length;
    std::array<char*, kTableCount> out;
    for (int t = 0; t < kTableCount; ++t) {
      out[t] = batch.output[t].data() + i * out_length_;
      out[t][0] = ' ';
    }
    double* stored = batch.stored.data() + i * kSumCount * words_;
    std::vector<WideCell>& wide = batch.wide[i];
    wide.clear();

    // The counts as chisq.dbf holds them, and their sum as ROWMARGIN holds it.
    thread_local std::vector<StoredCount> observed;
    observed.resize(words_);
    double vrow = 0;
    for (size_t j = 0; j < words_; ++j) {
      observed[j] = stored_count(in_.value(record, j));
      vrow += observed[j].value;
    }
    const double margin = stored_margin(vrow);
    char* margin_at = out[0] + 1 + words_ * kCellWidth;
    if (!format_decimal(margin, kMarginWidth, 0, margin_at))
      wide.push_back({kChiSquare, int(words_)});
    for (int t = 1; t < kTableCount; ++t)
      std::memcpy(out[t] + 1 + words_ * kCellWidth, margin_at, kMarginWidth);

    for (size_t j = 0; j < words_; ++j) {
      const StoredCount& obs = observed[j];
      const ContingencyCells c =
          contingency_cells(obs.value, margin, figures_.grand_total, figures_.columns[j]);
      const size_t at = 1 + j * kCellWidth;
      auto put = [&](int table, double value) {
        if (!format_decimal(value, kCellWidth, kCellDecimals, out[table] + at))
          wide.push_back({table, int(j)});
      };
      // Where e is 0 chisq.dbf keeps the count as appended.
      if (c.expected > 0) put(kChiSquare, c.chi_square);
      else std::memcpy(out[kChiSquare] + at, obs.text, kCellWidth);
      put(kDifference, c.difference);
      put(kExpected, c.expected);
      put(kRatio, c.ratio);
      put(kTfidf, c.tfidf);
      auto read_back = [&](int table) {
        return parse_number(std::string_view(out[table] + at, kCellWidth), kCellWidth,
                            kCellDecimals).decimal;
      };
      stored[kSumChiSquare * words_ + j] = read_back(kChiSquare);
      stored[kSumDifference * words_ + j] = std::fabs(read_back(kDifference));
      stored[kSumTfidf * words_ + j] = read_back(kTfidf);
      stored[kSumRatio * words_ + j] = read_back(kRatio);
    }
  }

  // The rows go out, then their too-wide cells go to the error screen in row order.
  void write(Batch& batch, int count) {
    for (int t = 0; t < kTableCount; ++t)
      tables_[t]->append_records(std::string_view(batch.output[t].data(), size_t(count) * out_length_));
    std::array<double*, kSumCount> sums = {sums_.chi_square.data(), sums_.difference.data(),
                                           sums_.tfidf.data(), sums_.ratio.data()};
    for (int i = 0; i < count; ++i) {
      const double* stored = batch.stored.data() + size_t(i) * kSumCount * words_;
      for (int s = 0; s < kSumCount; ++s) {
        double* sum = sums[s];
        const double* row = stored + size_t(s) * words_;
        for (size_t j = 0; j < words_; ++j) sum[j] += row[j];
      }
      for (const WideCell& w : batch.wide[size_t(i)]) {
        store_.host().raise(data_width_error(tables_[w.table]->field_name(w.field + 1)));
      }
    }
  }

  Store& store_;
  Table& matrix_;
  const MatrixFigures& figures_;
  RecordCells in_;
  size_t words_ = 0;
  size_t out_length_ = 0;
  std::array<Table*, kTableCount> tables_{};
  std::array<Batch, 2> batches_;
  WordSums sums_;
};

}  // namespace

ContingencyResult build_contingency_tables(Store& store) {
  ContingencyResult result;
  Table* matrix = store.open(kMatrixSlot, "matrix");
  if (matrix == nullptr) return result;
  const RecordCells cells(*matrix);
  write_structure_table(store, *matrix);
  MatrixFigures figures = read_figures(*matrix, cells);
  result.sums = ContingencyWriter(store, *matrix, figures).run();
  result.empty_rows = std::move(figures.empty_rows);
  store.close_all();
  return result;
}

}  // namespace hl
