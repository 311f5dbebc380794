// The exact way to the number text of a double, taken where the fast way is in doubt.
#pragma once

namespace hl {

/// Rounds the value's 15-significant-digit decimal form to `decimals` digits, halves away
/// from zero, on its digit string. Same contract as format_decimal, for every double.
bool format_decimal_exact(double value, int width, int decimals, char* out);

}  // namespace hl
