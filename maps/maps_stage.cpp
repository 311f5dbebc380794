#include "maps/maps_stage.h"

#include "maps/map_files.h"

namespace hl {

StageEnd run_maps(StageRun& run) {
  // The run draws its maps once; the clusters' stability, which clusters them a hundred
  // times again, is for hl map.
  MapOptions options;
  options.resamples = 0;
  if (run.counts != nullptr) {
    write_map_files(run.store, map_files_of(*run.pass), *run.counts, options);
  } else {
    write_map_files(run.store, map_files_of(*run.pass), options);
  }
  return StageEnd::kNormal;
}

}  // namespace hl
