// obsexp.dbf: every count of the reduced matrix.dbf divided by its expected value as
// expected.dbf stores it, in N(11,3) fields named after those of matrix.dbf.
#pragma once

#include "platform/store/table.h"

namespace hl {

/// Writes temp.dbf (the structure of matrix.dbf as N(11,3)) and obsexp.dbf, one row per
/// row of matrix.dbf; row k divides row k of matrix.dbf by row k of expected.dbf. A zero
/// divisor gives 0; a ratio too wide raises the data width error.
void build_obsexp_table(Store& store);

}  // namespace hl
