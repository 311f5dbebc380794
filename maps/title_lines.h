// text.txt (and years.txt) read line by line through the store's file access, for what the
// maps tell about the titles. A line ends at LF; a CR before it is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/store/table.h"

namespace hl {

/// Calls `each(line_number, line)` for every line of `file` in the store's directory,
/// numbered from 1, with the first 999 bytes of the line, as much as the counting reads; a
/// last line without LF counts. Errors go to the store's host.
void for_each_line(Store& store, std::string_view file,
                   const std::function<void(int64_t, std::string_view)>& each);

}  // namespace hl
