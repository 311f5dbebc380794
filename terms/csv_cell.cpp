/*
 * Appends one text cell to a row, leaving the separating comma to the caller.
 */
#include "terms/csv_cell.h"

namespace hl {

void append_csv_text(std::string& row, std::string_view text) {
  const bool formula =
      !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (formula) row += '\'';
    row += text;
    return;
  }
  row += '"';
  // The apostrophe goes inside the quotes: =SUM(1,2) is written as "'=SUM(1,2)".
  if (formula) row += '\'';
  for (char c : text) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

}  // namespace hl
