#include "chisq/contingency_tables.h"

#include <array>
#include <string_view>

#include "chisq/contingency_cells.h"
#include "chisq/contingency_rows.h"
#include "chisq/row_pipeline.h"
#include "platform/base/run_error.h"
#include "platform/store/catalogue.h"
#include "platform/store/structure_rows.h"
#include "similarity/row_cells.h"
#include "values/number_text.h"

namespace hl {

namespace {

constexpr int kCellWidth = catalogue::kContingencyCell.width;
constexpr int kCellDecimals = catalogue::kContingencyCell.decimals;
constexpr int kMarginWidth = catalogue::kRowMargin.width;
constexpr std::string_view kRowMargin = catalogue::kRowMarginField;
constexpr std::string_view kRatioTable = catalogue::kRatios;
constexpr int kPipelineSlots = 32;
constexpr std::string_view kFiguresStage = "Summing the occurrence matrix";
constexpr std::string_view kTablesStage = "Writing the contingency tables";

// The tables written, chisq.dbf first, then its copies in their order. expected.dbf gets
// only the rows whose ROWMARGIN is not 0: the empty-row removal takes the others anyway.
constexpr std::array<std::string_view, kContingencyTables> kTableNames =
    catalogue::kContingencyTables;

struct MatrixFigures {
  std::vector<ColumnFigures> columns;
  double grand_total = 0;  // VSUM
  int64_t empty_rows = 0;
};

void write_structure_table(Store& store, const Table& matrix) {
  store.remove_file(catalogue::kStructure);
  TableHandle temp = store.create_structure(catalogue::kStructure);
  for (int n = 1; n <= matrix.field_count(); ++n) {
    temp->append_blank();
    put_structure_row(*temp, matrix.field_name(n), "N", kCellWidth, kCellDecimals);
  }
  temp->append_blank();
  put_structure_row(*temp, kRowMargin, "n", kMarginWidth);  // FIELD_DEC stays blank
  temp.close();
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
      ColumnFigures& column = m.columns[size_t(c.cell)];
      column.column_sum += value;
      if (value > 0) ++column.documents;
    }
    const double margin = ContingencyRows::margin_of(counts);
    m.grand_total += margin;
    if (margin == 0) ++m.empty_rows;
  }
  for (ColumnFigures& c : m.columns) {
    if (c.documents > 0) c.idf = inverse_document_frequency(rows, c.documents);
  }
  return m;
}

class ContingencyWriter {
 public:
  ContingencyWriter(Store& store, Table& matrix, const RowCells& cells,
                    const MatrixFigures& figures, ContingencyRowsKept kept)
      : store_(store), matrix_(matrix), cells_(cells), rows_(figures.columns, figures.grand_total),
        kept_(kept) {
    for (int t = 0; t < kContingencyTables; ++t) {
      tables_[size_t(t)] = store.create_from(kTableNames[size_t(t)], catalogue::kStructure);
    }
    // The ratio table replaces its file like the others (a protected one stops the run
    // here), but gets no rows: its sums are gathered without it.
    ratio_table_ = store.create_from(kRatioTable, catalogue::kStructure);
    const size_t words = figures.columns.size();
    sums_.fields.reserve(words);
    for (int n = 1; n <= matrix.field_count(); ++n) sums_.fields.push_back(matrix.field_name(n));
    for (std::vector<double>* s : {&sums_.frequency, &sums_.chi_square, &sums_.difference,
                                   &sums_.tfidf, &sums_.ratio})
      s->assign(words, 0.0);
    for (size_t j = 0; j < words; ++j) sums_.frequency[j] = figures.columns[j].column_sum;
  }

  WordSums run() {
    RowPipelineSteps steps;
    steps.read = [this](int slot, int64_t row) { read(slots_[size_t(slot)], row); };
    steps.encode = [this](int slot) { rows_.encode(slots_[size_t(slot)]); };
    steps.write = [this](int slot, int64_t row) { write(slots_[size_t(slot)], row); };
    run_row_pipeline(matrix_.row_count(), kPipelineSlots, steps);
    return std::move(sums_);
  }

  /// Closes the tables in the order they were created.
  void close() {
    for (TableHandle& table : tables_) table.close();
    ratio_table_.close();
  }

 private:
  void read(ContingencyRows::Row& row, int64_t recno) {
    store_.host().progress(kTablesStage, recno - 1, matrix_.row_count());
    matrix_.go_to(recno);
    cells_.find_nonzero(cells_.cells(matrix_), row.counts);
    rows_.prepare(row);
  }

  // The row goes out, then its too-wide cells go to the error screen; the sums add its
  // stored cells in row order.
  void write(const ContingencyRows::Row& row, int64_t recno) {
    for (int t = 0; t < kContingencyTables; ++t) {
      if (t == kExpected ? row.margin == 0 || kept_ == ContingencyRowsKept::kNone
                         : kept_ != ContingencyRowsKept::kAll)
        continue;
      tables_[size_t(t)]->append_records(row.records[size_t(t)]);
    }
    rows_.add_to(row, sums_);
    for (int cell : row.wide) {
      // The cell may be in any of the four tables; its row is the matrix row.
      store_.host().raise(data_width_error(tables_[0]->field_name(field_of_cell(cell)),
                                           "chi-square tables", recno));
    }
  }

  Store& store_;
  Table& matrix_;
  const RowCells& cells_;
  ContingencyRows rows_;
  std::array<TableHandle, kContingencyTables> tables_;
  TableHandle ratio_table_;
  std::array<ContingencyRows::Row, kPipelineSlots> slots_;
  WordSums sums_;
  ContingencyRowsKept kept_;
};

}  // namespace

ContingencyResult build_contingency_tables(Store& store, ContingencyRowsKept kept) {
  ContingencyResult result;
  TableHandle matrix = store.open(catalogue::kMatrix);
  if (!matrix) return result;
  const RowCells cells(*matrix);
  write_structure_table(store, *matrix);
  MatrixFigures figures = read_figures(*matrix, cells);
  ContingencyWriter writer(store, *matrix, cells, figures, kept);
  result.sums = writer.run();
  result.empty_rows = figures.empty_rows;
  matrix.close();
  writer.close();
  return result;
}

}  // namespace hl
