// The two largest (high1, high2; H1, H2 of old) and the two smallest (low1, low2; H4, H5)
// column ratios of a similarity pass, kept column by column in field order; ties keep the
// earlier values.
#pragma once

#include "values/number.h"

namespace hl {

class RatioTracking {
 public:
  /// The ratio of column `column` (1-based); columns come in order 1, 2, 3, ...
  void add(int column, const Number& ratio);

  Number high1, high2, low1, low2;  // all 0 until their column comes
};

}  // namespace hl
