// The column sums of a table whose fields all hold whole numbers, read straight from the
// record bytes: the frequencies of the words in the occurrence matrix.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/store/table.h"

namespace hl {

/// Field j's sum (element j - 1) over all rows of `table`, as the cells read. Nothing when
/// a field is not numeric without decimals, or when a cell is not a right-aligned whole
/// number without a sign (blanks alone read 0): such a table is for the general reading.
std::optional<std::vector<int64_t>> whole_column_sums(Table& table);

}  // namespace hl
