// Placeholder until the text rules land.
#include "values/text.h"

namespace hl {
std::string upper(std::string_view text) { return std::string(text); }
std::string lower(std::string_view text) { return std::string(text); }
std::string_view left_trim(std::string_view text) { return text; }
std::string_view trim(std::string_view text) { return text; }
int prefix_compare(std::string_view, std::string_view) { return 0; }
std::string character_filter(std::string_view text) { return std::string(text); }
}  // namespace hl
