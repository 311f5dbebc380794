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
/// the titles in order.
ContingencyResult contingency_sums_of_counts(Store& store, const OccurrenceList& counts,
                                             const std::vector<FieldDef>& fields, int threads = 0);

}  // namespace hl
