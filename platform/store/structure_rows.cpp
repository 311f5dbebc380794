/*
 * Fills the current row of a structure table through Table's by-name put, which throws on a
 * missing field and ignores text at end of table.
 */
#include "platform/store/structure_rows.h"

#include "platform/store/structure_table.h"
#include "platform/store/field_io.h"

namespace hl {

void put_structure_row(Table& structure, std::string_view name, std::string_view type,
                       int64_t length, std::optional<int64_t> decimals) {
  structure.put(kFieldNameField, name);
  structure.put(kFieldTypeField, type);
  store_integer(structure, structure.field_number(kFieldLenField), length);
  if (decimals) store_integer(structure, structure.field_number(kFieldDecField), *decimals);
}

}  // namespace hl
