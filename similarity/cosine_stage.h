// The similarity stage COSINE.
#pragma once

#include "platform/console/console.h"
#include "platform/store/table.h"

namespace hl {

enum class StageEnd { kNormal, kStop };

/// Runs the similarity stage; kStop when a column of the data table sums to zero.
StageEnd run_cosine(Store& store, Console& console);

}  // namespace hl
