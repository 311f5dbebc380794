// The sum of every field of a table over its first rows, added in row order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/store/table.h"
#include "values/number.h"

namespace hl {

/// Field j's sum (element j - 1) over rows 1 to `rows` of `table`.
std::vector<Number> column_sums(Table& table, int64_t rows);

}  // namespace hl
