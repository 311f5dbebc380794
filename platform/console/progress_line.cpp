/*
 * Builds the progress text from clamped counts, then cuts it to the width.
 */
#include "platform/console/progress_line.h"

#include <algorithm>

namespace hl {

std::string progress_line(std::string_view stage, int64_t done, int64_t total, int width) {
  if (total <= 0) return {};
  const int64_t shown = std::clamp<int64_t>(done, 0, total);
  // Integer division rounds down, so 100 appears only when shown equals total; 2 of 3 gives 200 /
  // 3 = 66.
  const int64_t percent = shown * 100 / total;
  std::string line(stage);
  line += ": " + std::to_string(shown) + " of " + std::to_string(total) + " (" +
          std::to_string(percent) + "%)";
  if (line.size() > static_cast<std::size_t>(width)) line.resize(static_cast<std::size_t>(width));
  return line;
}

}  // namespace hl
