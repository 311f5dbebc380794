// Numbers in numeric fields: storing with the data width error, and reading back.
#pragma once

#include <string_view>

#include "platform/store/table.h"
#include "values/field_parse.h"
#include "values/number.h"

namespace hl {

/// Stores the number text of `value` for the field's width and decimals into field n of
/// the current row. When it does not fit the field holds asterisks and the data width
/// error goes to the table's host (going on keeps the asterisks).
void store_number(Table& table, int field, const Number& value);
void store_integer(Table& table, int field, int64_t value);
void store_decimal(Table& table, int field, double value);

/// Reads field n of the current row: the digits as one whole number divided by a power of
/// ten; blanks and asterisks read 0. Kind, width and decimals follow the field.
Number read_number(const Table& table, int field);

}  // namespace hl
