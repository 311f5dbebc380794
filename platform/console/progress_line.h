// The text of the progress line shown in the bottom row while long work runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hl {

/// "<stage>: <done> of <total> (<percent>%)", the percent rounded down and kept within 0 to
/// 100, the whole cut to `width` bytes. An empty text when `total` is not above 0.
std::string progress_line(std::string_view stage, int64_t done, int64_t total, int width);

}  // namespace hl
