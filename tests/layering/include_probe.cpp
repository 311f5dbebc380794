// Includes a header of the table store. It compiles in a target that links hl_store and
// must fail in one that links only hl_values, a layer below the store.
#include "platform/store/table.h"

int hl_layering_probe() { return 0; }
