// The word list: words.dbf, one row per distinct cleaned word, with variable names v1...
#pragma once

#include "platform/console/console.h"
#include "platform/store/table.h"

namespace hl {

/// At the start of the run: the structure table wftemp1.dbf and an empty words.dbf.
void create_word_table(Store& store);

/// After the import: upper case, filter, S and EN cuts, duplicates through word.ntx,
/// variable names, and the limit screen for more than 1024 words.
void clean_word_list(Store& store, Console& console);

}  // namespace hl
