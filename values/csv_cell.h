// Cells of comma-separated files.
#pragma once

#include <string>
#include <string_view>

namespace hl {

/// Appends `text` as one field (RFC 4180): in double quotes, inner quotes doubled, when it
/// holds a comma, a double quote or a line end; as it is otherwise.
void append_csv_field(std::string& out, std::string_view text);

/// Appends a text cell (a word, a label) that a spreadsheet must not run as a formula:
/// one that begins with =, +, -, @, a tab or a carriage return gets a leading apostrophe,
/// then it is written as append_csv_field does. Numeric cells do not go through it: a
/// negative number begins with '-'.
void append_csv_cell(std::string& out, std::string_view text);

}  // namespace hl
