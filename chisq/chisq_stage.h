// The chi-square stage CHISQ.
#pragma once

#include "platform/console/console.h"
#include "platform/store/table.h"
#include "similarity/print_output.h"

namespace hl {

/// Runs the chi-square stage to its end.
void run_chisq(Store& store, Console& console, PrintOutput& print);

}  // namespace hl
