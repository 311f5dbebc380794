// Placeholder until input preparation lands.
#include "prep/word_list.h"

namespace hl {
void create_word_table(Store&) {}
void clean_word_list(Store&, Console&) {}
}  // namespace hl
