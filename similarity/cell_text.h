// The text of a stored numeric cell in the network files: the number text of its value
// with the field's own width and decimals, without surrounding spaces. A blank cell, and
// one of asterisks, reads 0.
#pragma once

#include <string>
#include <string_view>

namespace hl {

/// Appends the cell text of `stored`, a field N(width, decimals), to `out`.
void append_cell_text(std::string& out, std::string_view stored, int width, int decimals);

}  // namespace hl
