// The sum of every field of a table over its first rows, added in row order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/store/table.h"
#include "values/number.h"

namespace hl {

/// Field j's sum (element j - 1) over rows 1 to `rows` of `table`; the walk reports its
/// progress to the table's host as `stage`.
std::vector<Number> column_sums(Table& table, int64_t rows,
                                std::string_view stage = "Summing columns");

}  // namespace hl
