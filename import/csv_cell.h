// One cell of an RFC 4180 row.
#pragma once

#include <string>
#include <string_view>

namespace hl::import {

/// Appends `value` as a cell: quoted when it holds a comma, quote or line break (quotes
/// doubled). A text cell that a spreadsheet would take for a formula (starting with
/// = + - @) gets a leading apostrophe.
void append_csv_cell(std::string_view value, bool text, std::string* out);

}  // namespace hl::import
