// Where the fields of a table lie in its records, for reading and writing whole rows.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/store/table.h"

namespace hl {

struct RecordCells {
  std::vector<FieldDef> fields;
  std::vector<size_t> offsets;  ///< of each field, counted from the deletion flag
  size_t length = 1;            ///< the whole record, deletion flag included

  explicit RecordCells(const Table& table);
  /// The value of field i (0-based) of `record`; blanks and asterisks read 0.
  double value(const char* record, size_t i) const;
};

}  // namespace hl
