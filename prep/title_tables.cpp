// Placeholder until input preparation lands.
#include "prep/title_tables.h"

namespace hl {
void create_title_tables(Store&) {}
int64_t prepare_titles(Store&) { return 0; }
}  // namespace hl
