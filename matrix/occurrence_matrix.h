// The occurrence matrix: matrix.dbf, one row per title, one N(7,0) field per word.
#pragma once

#include <cstdint>

#include <vector>

#include "platform/store/occurrence_list.h"
#include "platform/store/table.h"

namespace hl {

/// Counts every word of words.dbf in every title of title.dbf into matrix.dbf (built from
/// the structure table temp.dbf, which stays behind).
void build_occurrence_matrix(Store& store, int64_t titles);

/// The structure table temp.dbf of matrix.dbf from words.dbf: one N(7,0) field per word,
/// named by its VARNAME. Returns those fields.
std::vector<FieldDef> write_matrix_structure(Store& store);

/// matrix.dbf from temp.dbf and the counts: one row per title.
void write_occurrence_matrix(Store& store, const OccurrenceList& counts);

}  // namespace hl
