// The similarity stage is not built yet: it returns at once.
#include "similarity/cosine_stage.h"

#include "platform/base/trace.h"

namespace hl {
StageEnd run_cosine(Store&, Console&, PrintOutput&) {
  HL_ROUTINE("COSINE");
  return StageEnd::kNormal;
}
}  // namespace hl
