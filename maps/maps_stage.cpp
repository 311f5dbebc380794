#include "maps/maps_stage.h"

#include "maps/map_files.h"

namespace hl {

StageEnd run_maps(StageRun& run) {
  if (run.counts != nullptr) {
    write_map_files(run.store, map_files_of(*run.pass), *run.counts);
  } else {
    write_map_files(run.store, map_files_of(*run.pass));
  }
  return StageEnd::kNormal;
}

}  // namespace hl
