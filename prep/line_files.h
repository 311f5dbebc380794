// Bringing a user's text file into a table, one row per line.
#pragma once

#include <filesystem>

#include "platform/store/table.h"

namespace hl {

/// Copies `input` to `copy` in 512-byte chunks, every LF preceded by a CR. A missing or
/// unreadable input reads as empty. Reports nothing.
void normalise_line_ends(const std::filesystem::path& input, const std::filesystem::path& copy);

/// Appends one row per CR LF-ended line of `copy` to the open table, each line cut or
/// padded to the record length and split over the table's fields in order.
void import_lines(Table& table, const std::filesystem::path& copy);

}  // namespace hl
