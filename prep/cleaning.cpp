// Placeholder until input preparation lands.
#include "prep/cleaning.h"

namespace hl {
std::optional<std::string> clean_word(std::string_view line) { return std::string(line); }
std::string normalise_title(std::string_view title) { return std::string(title); }
}  // namespace hl
