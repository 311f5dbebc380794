#include "import/csv_cell.h"

namespace hl::import {

void append_csv_cell(std::string_view value, bool text, std::string* out) {
  const bool formula = text && !value.empty() &&
                       (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@');
  size_t quotes = 0;
  size_t breaks = 0;
  for (char c : value) {
    quotes += c == '"';
    breaks += (c == ',') | (c == '\r') | (c == '\n');
  }
  const bool quote = quotes + breaks > 0;
  if (!quote && !formula) {
    out->append(value);
    return;
  }
  if (quote) out->push_back('"');
  if (formula) out->push_back('\'');
  if (quotes == 0) {
    out->append(value);
  } else {
    for (char c : value) {
      if (c == '"') out->push_back('"');
      out->push_back(c);
    }
  }
  if (quote) out->push_back('"');
}

}  // namespace hl::import
