/*
 * Appends one value to a CSV line, copied unchanged unless it needs quotes or, as text, starts
 * like a formula.
 */
#include "import/csv_cell.h"

#include <cstring>

#include "import/byte_scan.h"

namespace hl::import {

void append_csv_cell(std::string_view value, bool text, std::string* out) {
  const bool formula = text && !value.empty() &&
                       (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@');
  const bool quote = has_csv_special(value);
  if (!quote && !formula) {
    out->append(value);
    return;
  }
  if (quote) out->push_back('"');
  // Goes inside the quotes: the text `=a,b` becomes `"'=a,b"`.
  if (formula) out->push_back('\'');
  if (std::memchr(value.data(), '"', value.size()) == nullptr) {
    out->append(value);
  } else {
    for (char c : value) {
      // A quote within a quoted cell is doubled.
      if (c == '"') out->push_back('"');
      out->push_back(c);
    }
  }
  if (quote) out->push_back('"');
}

}  // namespace hl::import
