// The first part of the run: the driver's screens and the input preparation up to
// matrix.dbf, ending with all tables closed and the scratch structure tables deleted.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/console/console.h"
#include "platform/store/table.h"

namespace hl {

/// Creates the word table, shows the introduction, asks for the word file, shows the
/// banner, loads and cleans the words and the titles, builds matrix.dbf; then closes every
/// table and deletes wftemp1.dbf and temp.dbf. A given `word_file` is read as it is named,
/// whatever was typed at the prompt.
void prepare_input(Store& store, Console& console,
                   const std::optional<std::filesystem::path>& word_file = std::nullopt);

}  // namespace hl
