// The title tables: hl.dbf (titles as read) and title.dbf (titles normalised).
#pragma once

#include <cstdint>

#include "platform/store/table.h"

namespace hl {

/// Empty title.dbf and hl.dbf, created from wftemp1.dbf.
void create_title_tables(Store& store);

/// After the import into hl.dbf: tabs, blank titles, the copy into title.dbf and its
/// normalisation. Returns the number of titles.
int64_t prepare_titles(Store& store);

}  // namespace hl
