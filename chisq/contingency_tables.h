// The contingency tables of the occurrence matrix: chisq.dbf, expected.dbf, obs_exp.dbf
// and tfidf.dbf, each with the word fields of matrix.dbf as N(12,6) and ROWMARGIN N(8,0);
// temp.dbf keeps their structure rows. The ratio table obsexp.dbf (count / expected value)
// serves only the word statistics, so its stored cells are summed but it is created
// without rows (the word statistics delete it), and expected.dbf is written without the
// rows whose ROWMARGIN is 0, as the empty-row removal leaves it.
//
// The tables are made in two passes over matrix.dbf instead of one pass per word field:
// the first gathers the column sums, document frequencies, row margins and grand total;
// the second writes every row of the tables at once, its number texts made on all
// cores, and gathers the word statistics from the stored cells in row order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/store/table.h"

namespace hl {

/// The sums of the word statistics, one per word field of matrix.dbf in field order, each
/// adding the stored (rounded) cells of its table in row order.
struct WordSums {
  std::vector<std::string> fields;  ///< the word fields' names, V1, V2, ...
  std::vector<double> frequency;    ///< matrix.dbf
  std::vector<double> chi_square;   ///< chisq.dbf
  std::vector<double> difference;   ///< obs_exp.dbf, absolute values
  std::vector<double> tfidf;        ///< tfidf.dbf
  std::vector<double> ratio;        ///< the ratio table, as N(12,6) would store it
};

/// Which of the four tables get their rows.
enum class ContingencyRowsKept {
  kAll,
  kExpected,  ///< only expected.dbf, which the observed/expected routine reads
  kNone,
};

struct ContingencyResult {
  WordSums sums;
  int64_t empty_rows = 0;  ///< rows of matrix.dbf whose ROWMARGIN is 0
};

/// Writes the four tables and temp.dbf from matrix.dbf, which stays unchanged, and creates
/// the ratio table obsexp.dbf without rows. A cell that does not fit its field holds
/// asterisks and raises the data width error, the ratio table's cells as well. Tables left
/// without rows by `kept` have their cells made, checked and summed all the same.
ContingencyResult build_contingency_tables(Store& store,
                                           ContingencyRowsKept kept = ContingencyRowsKept::kAll);

}  // namespace hl
