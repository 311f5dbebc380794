// Placeholder until input preparation lands.
#include "prep/line_files.h"

namespace hl {
void normalise_line_ends(const std::filesystem::path&, const std::filesystem::path&) {}
void import_lines(Table&, const std::filesystem::path&) {}
}  // namespace hl
