// The similarity stage COSINE.
#pragma once

#include "platform/console/console.h"
#include "platform/store/table.h"
#include "similarity/print_output.h"

namespace hl {

enum class StageEnd { kNormal, kStop };

/// Runs the similarity stage; kStop when a column of the data table sums to zero. The last
/// network file stays open in `print` for the rest of the run.
StageEnd run_cosine(Store& store, Console& console, PrintOutput& print);

}  // namespace hl
