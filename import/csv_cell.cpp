#include "import/csv_cell.h"

namespace hl::import {

void append_csv_cell(std::string_view value, bool text, std::string* out) {
  const bool formula = text && !value.empty() && std::string_view("=+-@").find(value[0]) != std::string_view::npos;
  const bool quote = value.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quote) out->push_back('"');
  if (formula) out->push_back('\'');
  for (char c : value) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  if (quote) out->push_back('"');
}

}  // namespace hl::import
