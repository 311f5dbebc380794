// One step of the driver: load an intermediate copy into a table.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/store/table.h"

namespace hl {

/// Opens `table` in slot 1, appends the lines of `copy` and closes the slot again.
/// Returns false, importing nothing, when the user gave the open up on the error screen.
bool import_copy_into(Store& store, std::string_view table, const std::filesystem::path& copy);

}  // namespace hl
