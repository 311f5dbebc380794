// The chi-square stage CHISQ.
#pragma once

#include "platform/console.h"
#include "platform/table.h"

namespace hl {

/// Runs the chi-square stage to its end.
void run_chisq(Store& store, Console& console);

}  // namespace hl
