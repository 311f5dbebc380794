// One cell of a CSV file (RFC 4180): quoted where it holds a comma, quote or line end, and
// a text cell that a spreadsheet would read as a formula (= + - @ first) led by an apostrophe.
#pragma once

#include <string>
#include <string_view>

namespace hl {

/// Appends `text` to `row` as a text cell.
void append_csv_text(std::string& row, std::string_view text);

}  // namespace hl
