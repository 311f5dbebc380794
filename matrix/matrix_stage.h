// The occurrence matrix stage: matrix.dbf from the titles and words of the input
// preparation; the scratch structure tables are deleted after it.
#pragma once

#include "platform/stage/stage.h"

namespace hl {

/// Builds matrix.dbf with run.titles rows, then deletes wftemp1.dbf and temp.dbf. Always
/// kNormal.
StageEnd run_matrix(StageRun& run);

}  // namespace hl
