// Cells of comma-separated files: the one writer of every CSV file hl and its commands
// write.
#pragma once

#include <string>
#include <string_view>

namespace hl {

/// True when `text` holds a double quote, comma, CR or LF: a field that must be quoted.
/// Scans 16 bytes at a time where SSE2 is there (every x86-64), byte by byte elsewhere,
/// since most cells of a large file need no quotes.
bool needs_csv_quotes(std::string_view text);

/// Appends `text` as one field (RFC 4180): in double quotes, inner quotes doubled, when it
/// holds a comma, a double quote or a line end; as it is otherwise.
void append_csv_field(std::string& out, std::string_view text);

/// Appends a text cell (a word, a label) that a spreadsheet must not run as a formula:
/// one that begins with =, +, -, @, a tab or a carriage return gets a leading apostrophe,
/// then it is written as append_csv_field does. Numeric cells do not go through it: a
/// negative number begins with '-'.
void append_csv_cell(std::string& out, std::string_view text);

}  // namespace hl
