#include "similarity/ratio_tracking.h"

namespace hl {

void RatioTracking::add(int column, const Number& r) {
  if (column == 1) {
    high1 = r;
    low1 = r;
    return;
  }
  if (column == 2) {
    high2 = r;
    low2 = r;
    return;
  }
  // Above the smaller of the two largest: it replaces that one, high1 when both are equal.
  const bool high1_is_smaller = compare(high2, high1) >= 0;
  if (compare(r, high1_is_smaller ? high1 : high2) > 0) (high1_is_smaller ? high1 : high2) = r;
  // Below the larger of the two smallest: it replaces that one, low2 when both are equal.
  const bool low1_is_larger = compare(low1, low2) > 0;
  if (compare(r, low1_is_larger ? low1 : low2) < 0) (low1_is_larger ? low1 : low2) = r;
}

}  // namespace hl
