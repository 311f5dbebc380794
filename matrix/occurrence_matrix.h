// The occurrence matrix: matrix.dbf, one row per title, one N(7,0) field per word.
#pragma once

#include <cstdint>

#include "platform/store/table.h"

namespace hl {

/// Counts every word of words.dbf in every title of title.dbf into matrix.dbf (built from
/// the structure table temp.dbf, which stays behind).
void build_occurrence_matrix(Store& store, int64_t titles);

}  // namespace hl
