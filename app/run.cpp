// Placeholder until the run driver lands.
#include "app/run.h"

namespace hl {
int run_hl(const std::filesystem::path&, Console&) { return 0; }
}  // namespace hl
