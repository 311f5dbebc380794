// The similarity stage: one run of the similarity pass (the cosine run on matrix.dbf, or
// the observed/expected run on obsexp.dbf), then the files after it and the summary.
#pragma once

#include "platform/stage/stage.h"

namespace hl {

/// Runs the pass of *run.pass and writes its files; kStop when a column of the data table
/// sums to zero (the stop screen left standing). The last network file stays open in
/// run.print for the rest of the run.
StageEnd run_similarity(StageRun& run);

}  // namespace hl
