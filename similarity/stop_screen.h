// The screen that stops a similarity pass on a column whose values are all 0.
#pragma once

#include <string_view>

#include "platform/console/console.h"

namespace hl {

/// Names the column's field, waits for a key, then clears the screen when `clear_after`.
void show_zero_column_stop(Console& console, std::string_view field_name, bool clear_after);

}  // namespace hl
