/*
 * Lays a table's fields end to end behind the deletion flag and parses single cells straight from
 * a raw record.
 */
#include "chisq/record_cells.h"

#include "values/field_parse.h"

namespace hl {

RecordCells::RecordCells(const Table& table) {
  for (int n = 1; n <= table.field_count(); ++n) {
    fields.push_back(table.field(n));
    // Two fields of width 11 get offsets 1 and 12, and length ends at 23.
    offsets.push_back(length);
    length += static_cast<size_t>(table.field(n).width);
  }
}

double RecordCells::value(const char* record, size_t i) const {
  const FieldDef& f = fields[i];
  return parse_number(std::string_view(record + offsets[i], static_cast<size_t>(f.width)),
                      f.width, f.decimals)
      .as_double();
}

}  // namespace hl
