// The input preparation, the first stage of the run: its screens, the word table and the
// title tables, ending with all tables closed.
#pragma once

#include "platform/stage/stage.h"

namespace hl {

/// Creates the word table, shows the introduction, asks for the word file, shows the
/// banner, loads and cleans the words, then the titles; the titles kept go to
/// run.titles. Always kNormal.
StageEnd run_prep(StageRun& run);

}  // namespace hl
