// The maps stage: the files for today's network tools and the maps, from the tables of
// one run of the similarity pass.
#pragma once

#include "platform/stage/stage.h"

namespace hl {

/// Clusters, layout and the map files of *run.pass. Always kNormal.
StageEnd run_maps(StageRun& run);

}  // namespace hl
