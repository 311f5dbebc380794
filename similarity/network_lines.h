// What the DL, Pajek and label files share: every line is CR LF and then its text, and a
// matrix line is the cell text of every field of a table row, each followed by a space.
#pragma once

#include <string>
#include <string_view>

#include "platform/store/output_file.h"
#include "platform/store/table.h"

namespace hl {

/// The create sub-code of the DL and Pajek files.
inline constexpr int kNetworkCreateSubCode = 2014;

/// Appends CR LF and `text` to `out`.
inline void add_line(std::string& out, std::string_view text) {
  out += "\r\n";
  out += text;
}

/// Writes one matrix line per row of `table`, in row order.
void write_matrix_lines(OutputFile& out, Table& table);

}  // namespace hl
