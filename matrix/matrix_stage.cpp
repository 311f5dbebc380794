#include "matrix/matrix_stage.h"

#include <string_view>

#include "matrix/occurrence_matrix.h"
#include "platform/base/trace.h"
#include "platform/store/catalogue.h"

namespace hl {

StageEnd run_matrix(StageRun& run) {
  HL_ROUTINE("PREPARE");  // the last step of the input preparation, under its name
  build_occurrence_matrix(run.store, run.titles);
  for (std::string_view scratch : {catalogue::kInputStructure, catalogue::kStructure})
    run.store.remove_file(scratch);
  return StageEnd::kNormal;
}

}  // namespace hl
