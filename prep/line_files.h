// Bringing a user's text file into a table, one row per line.
#pragma once

#include <filesystem>
#include <string>

#include "platform/store/table.h"

namespace hl {

/// Copies `input` (relative to the store's directory) to the file `copy` in that directory,
/// in 512-byte chunks, every LF preceded by a CR. An input that cannot be opened raises the
/// open error, naming `input` as given, with Retry and Quit only; an empty input gives an
/// empty copy. A read, create or write error goes to the error screen too. The copy takes
/// the place of `copy` only when it is complete: a file or symlink of that name is replaced,
/// never written through, and stays as it was when the copy ends early.
void normalise_line_ends(Store& store, const std::filesystem::path& input, std::string copy);

/// Appends one row per CR LF-ended line of `copy` (relative to the store's directory) to the
/// open table, each line cut or padded to the record length and split over the table's
/// fields in order. A copy that cannot be opened raises the open error; Default appends
/// nothing.
void import_lines(Table& table, const std::filesystem::path& copy);

}  // namespace hl
