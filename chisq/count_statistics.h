// The sums of the word statistics straight from the counts of the titles, for a run that
// writes no contingency table: the same sums, bit for bit, as the tables' pass over
// matrix.dbf gives, and the same data width errors in the same order.
#pragma once

#include <vector>

#include "chisq/contingency_tables.h"
#include "platform/store/occurrence_list.h"
#include "platform/store/table.h"

namespace hl {

/// The statistics of `counts`, whose words are the fields `fields` of matrix.dbf. The
/// sums are split between `threads` threads (0: one per core), each adding its words over
/// the titles in order. The data width errors are raised on the store's host in the
/// tables' order.
ContingencyResult contingency_sums_of_counts(Store& store, const OccurrenceList& counts,
                                             const std::vector<FieldDef>& fields, int threads = 0);

/// The same sums with the too-wide cells listed instead of raised.
struct CountStatistics {
  ContingencyResult result;
  struct Wide {
    int cell;  ///< the word's place, or the number of words for ROWMARGIN
    int64_t recno;
  };
  std::vector<Wide> wide;
  bool failed = false;  ///< a read of the spilled counts failed: to be done again
};
/// On any thread without a host: a failed read of a spilled list then ends it with
/// `failed`. With `host` (on the store's thread), shows the progress, looks for the cancel
/// key, and shows a failed read on the error screen.
CountStatistics count_statistics(const OccurrenceList& counts, const std::vector<FieldDef>& fields,
                                 int threads = 0, Host* host = nullptr);
void raise_width_errors(Host& host, const CountStatistics& statistics,
                        const std::vector<FieldDef>& fields);

}  // namespace hl
