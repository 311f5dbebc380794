// The chi-square stage (CHISQ).
#pragma once

#include "platform/stage/stage.h"

namespace hl {

/// The contingency tables, the word statistics and the empty-row removal, then the
/// prompt for the observed/expected routine: on request obsexp.dbf is built for its pass
/// and the stage ends kNormal; otherwise kStop, the end of the run.
StageEnd run_chisq(StageRun& run);

/// In a run without per-title tables: begins the word statistics of run_chisq on other
/// cores, to be taken when it comes (or made again there, should a read of spilled counts
/// fail meanwhile).
void start_early_statistics(StageRun& run);

}  // namespace hl
