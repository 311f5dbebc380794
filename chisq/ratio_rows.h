// The rows of obsexp.dbf made from the counts of the titles, for a run that writes no
// table with a row per title: each count divided by its expected value as expected.dbf
// would store it, in the N(11,3) cells obsexp.dbf would hold, with its data width errors.
#pragma once

#include <memory>
#include <vector>

#include "chisq/contingency_cells.h"
#include "platform/stage/data_rows.h"
#include "platform/store/occurrence_list.h"
#include "platform/store/table.h"

namespace hl {

class RatioRows : public DataRows {
 public:
  /// `fields` are matrix.dbf's; the rows are those of the titles that hold a word.
  RatioRows(Store& store, std::shared_ptr<const OccurrenceList> counts, std::vector<FieldDef> fields);
  int64_t count() const override { return rows_; }
  bool next(std::vector<NonzeroCell>& cells) override;

  /// obsexp.dbf's fields: those of matrix.dbf as N(11,3).
  static std::vector<FieldDef> ratio_fields(const std::vector<FieldDef>& fields);

 private:
  Store& store_;
  std::shared_ptr<const OccurrenceList> counts_;
  std::vector<FieldDef> fields_;
  std::vector<ColumnFigures> columns_;
  double grand_total_ = 0;
  int64_t rows_ = 0;
  int64_t row_ = 0;
  OccurrenceList::Reader reader_;
  std::vector<NonzeroCell> found_;
};

}  // namespace hl
