// The similarity pass: from a data table (one row per title, one numeric field per word
// variable) to a co-occurrence table and a cosine table, the norm row of sums of squares in
// a copy of the data table, the two threshold bounds and the two mean cosines.
#pragma once

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/stage/data_rows.h"
#include "platform/store/catalogue.h"
#include "platform/store/occurrence_list.h"
#include "platform/store/table.h"
#include "similarity/data_row_watcher.h"
#include "values/number.h"

namespace hl {

/// The tables of one pass and the format of its co-occurrences.
struct SimilarityTables {
  std::string data_table;        ///< matrix.dbf, or obsexp.dbf
  std::string structure_source;  ///< whose fields the result tables get: matrix.dbf, matrix2.dbf
  std::string copy;              ///< the copy with the norm row: matrix2.dbf, obsexp2.dbf
  std::string coocc;             ///< coocc.dbf, coocc2.dbf
  int coocc_width = 6;           ///< 6, or 13
  int coocc_decimals = 0;        ///< 0, or 3
  std::string cosine;            ///< cosine.dbf, cosine2.dbf (always N(10,6))
  bool clear_after_stop = true;  ///< clear the screen after the key on the zero-column stop
};

/// The tables of the pass of `run`: for the cosine run matrix.dbf to coocc.dbf N(6,0) and
/// cosine.dbf; for the observed/expected run obsexp.dbf to coocc2.dbf N(13,3) and
/// cosine2.dbf, the fields named after matrix2.dbf, no screen clear after the stop.
SimilarityTables pass_tables(const catalogue::PassRun& run);

/// A stop (a column whose values are all 0), or the four numbers of the summary screen.
struct PassResult {
  bool stopped = false;
  Number mean_cosine;           ///< over all ordered pairs of different words
  Number mean_positive_cosine;  ///< over those above 0
  Number lower_bound;           ///< product of the two smallest column ratios ÷ rows
  Number upper_bound;           ///< product of the two largest column ratios ÷ rows
  /// Each column's sum over the data table's rows, in field order (none after a stop).
  std::vector<Number> column_sums;
};

/// Runs the pass; all tables are closed when it returns. Sets the decimals setting to 6.
/// `rows`, when given, sees every row of the data table as the pass reads it.
PassResult run_similarity_pass(Store& store, Console& console, const SimilarityTables& tables,
                               DataRowWatcher* rows = nullptr);

/// The same pass over rows made on the fly instead of the data table, whose `fields` it
/// takes: the same result tables, sums and screens, without the data table or its copy.
/// `factor_sums`, when given, gets each field's sum over the rows as the Pajek writer sums
/// a factor table.
PassResult run_similarity_pass(Store& store, Console& console, const SimilarityTables& tables,
                               DataRows& rows, const std::vector<FieldDef>& fields,
                               std::vector<Number>* factor_sums = nullptr);

/// The rows of matrix.dbf as the counts of the titles give them.
class CountRows : public DataRows {
 public:
  explicit CountRows(const OccurrenceList& counts);
  int64_t count() const override;
  bool next(std::vector<NonzeroCell>& cells) override;

 private:
  const OccurrenceList& counts_;
  OccurrenceList::Reader reader_;
  int words_;
};

}  // namespace hl
