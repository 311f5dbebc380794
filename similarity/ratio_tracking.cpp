#include "similarity/ratio_tracking.h"

namespace hl {

void RatioTracking::add(int column, const Number& r) {
  if (column == 1) {
    H1 = r;
    H4 = r;
    return;
  }
  if (column == 2) {
    H2 = r;
    H5 = r;
    return;
  }
  // Above the smaller of the two largest: it replaces that one, H1 when both are equal.
  const bool h1_is_smaller = compare(H2, H1) >= 0;
  if (compare(r, h1_is_smaller ? H1 : H2) > 0) (h1_is_smaller ? H1 : H2) = r;
  // Below the larger of the two smallest: it replaces that one, H5 when both are equal.
  const bool h4_is_larger = compare(H4, H5) > 0;
  if (compare(r, h4_is_larger ? H4 : H5) < 0) (h4_is_larger ? H4 : H5) = r;
}

}  // namespace hl
