// Writing the rows of a structure table, from which tables are created.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/store/table.h"

namespace hl {

/// Writes the current row of a structure table: FIELD_NAME, FIELD_TYPE and FIELD_LEN, and
/// FIELD_DEC when `decimals` is given (otherwise it keeps what it holds: blank in a new row).
void put_structure_row(Table& structure, std::string_view name, std::string_view type,
                       int64_t length, std::optional<int64_t> decimals = std::nullopt);

}  // namespace hl
