// Copying one field's value into a field of another table, as appending by field name does.
#pragma once

#include "platform/store/table.h"

namespace hl {

/// Writes the value of `from` (its bytes at `source`) into `to` (its bytes at `target`):
/// text is cut or padded with spaces; a number keeps its bytes when both fields have the
/// same width and decimals, and is otherwise read and written again as the number text
/// of the target's width and decimals (values/number_text.h: halves rounded away from
/// zero, asterisks when it does not fit); blank stays blank. Fields of different types
/// leave the target blank.
void copy_field_value(const FieldDef& from, const char* source, const FieldDef& to,
                      char* target);

}  // namespace hl
