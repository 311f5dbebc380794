// Placeholder until the occurrence matrix lands.
#include "matrix/occurrence_matrix.h"

namespace hl {
void build_occurrence_matrix(Store&, int64_t) {}
}  // namespace hl
