// The rows of the contingency tables as text: the records of chisq.dbf, expected.dbf,
// obs_exp.dbf and tfidf.dbf, and the stored cells of the ratio table, from the cells of a
// matrix.dbf row that read other than 0. The cells of the words a title does not hold
// depend only on its ROWMARGIN, so they are made once per margin and copied.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "chisq/contingency_cells.h"
#include "chisq/contingency_tables.h"
#include "similarity/row_cells.h"

namespace hl {

enum ContingencyTable { kChiSquare, kExpected, kDifference, kTfidf, kContingencyTables };

class ContingencyRows {
 public:
  /// The stored cells of one word of a row, as the word statistics add them up.
  struct CellSums {
    size_t field;  ///< the cell, by its place in the row
    double chi_square, difference, tfidf, ratio;  ///< difference as its absolute value
  };
  struct MarginCells;
  /// One row on its way through the tables.
  struct Row {
    std::vector<NonzeroCell> counts;  ///< filled by the caller, in field order
    double margin = 0;                ///< ROWMARGIN as stored
    const MarginCells* shared = nullptr;
    std::array<std::string, kContingencyTables> records;
    std::vector<CellSums> counted;  ///< with shared cells: those of the counted words
    std::vector<CellSums> cells;    ///< without: those of every word
    std::vector<int> wide;          ///< the cells that got asterisks, in order
  };

  ContingencyRows(const std::vector<ColumnFigures>& columns, double grand_total);
  ~ContingencyRows();

  /// ROWMARGIN as stored for a row with these counts (0 when it does not fit N(8,0)).
  static double margin_of(const std::vector<NonzeroCell>& counts);

  /// On the reading thread, once `row.counts` is filled: its margin and shared cells.
  void prepare(Row& row);
  /// Makes the shared cells of `margin` now, as prepare() makes them at its first row of
  /// that margin (for at most the first 32 margins met).
  void share(double margin);
  /// What prepare() does for a row whose margin is known and shared already: makes
  /// nothing, so any thread may call it.
  void find_shared(Row& row) const;
  /// On any thread: the row's records, stored cells and too-wide fields.
  void encode(Row& row) const;
  /// Where encode_sums writes the texts of a cell.
  struct Scratch {
    char cells[kContingencyTables][16] = {};
  };
  /// The same without the records: only the stored cells and the too-wide fields. On any
  /// thread, each with its own scratch.
  void encode_sums(Row& row, Scratch& scratch) const;
  /// The cells of every word of a row's margin that `row.shared` points to.
  const std::vector<CellSums>& shared_cells(const Row& row) const;
  /// On the writing thread, in row order: adds the row's stored cells to the sums.
  void add_to(const Row& row, WordSums& sums) const;

  size_t record_length() const { return record_length_; }

 private:
  /// `at` is where the word's cell begins in each of `out`.
  CellSums encode_cell(const NonzeroCell* count, double margin, size_t j, size_t at,
                       const std::array<char*, kContingencyTables>& out,
                       std::vector<int>& wide) const;

  const std::vector<ColumnFigures>& columns_;
  const double grand_total_;
  const size_t words_;
  const size_t record_length_;
  std::string zero_cells_;  ///< the text of 0 in every word cell
  std::vector<std::unique_ptr<MarginCells>> shared_;
};

}  // namespace hl
