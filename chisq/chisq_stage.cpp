// The chi-square stage is not built yet: it returns at once.
#include "chisq/chisq_stage.h"

#include "platform/base/trace.h"

namespace hl {
void run_chisq(Store&, Console&, PrintOutput&) { HL_ROUTINE("CHISQ"); }
}  // namespace hl
