// The number text: how every number becomes characters, on screens, in files and in
// numeric fields. Halves round away from zero on the value's 15-significant-digit
// decimal form; a value that does not fit gives asterisks.
#pragma once

#include <cstdint>
#include <string>

#include "values/number.h"

namespace hl {

/// Writes the number text of `value` for width w and d decimals into out[0..w).
/// Returns false (and fills out with w asterisks) when it does not fit or is not finite.
/// These are the hot path of table writing.
bool format_decimal(double value, int width, int decimals, char* out);
/// format_decimal, also giving in `stored` the value that the written text reads as (what
/// parse_number gives for it; 0 for asterisks), mostly without reading it back.
bool format_decimal_stored(double value, int width, int decimals, char* out, double& stored);
bool format_integer(int64_t value, int width, int decimals, char* out);
/// format_integer or format_decimal, after the kind of `n`.
bool format_number(const Number& n, int width, int decimals, char* out);

/// For width w and d decimals (d <= 0 means none; a width of 0 or less counts as 10).
std::string number_text(const Number& n, int width, int decimals);
/// For a width without decimals; a width of 0 or less counts as 10.
std::string number_text(const Number& n, int width);
/// With the number's own width and decimals: width characters without decimals, else
/// width + 1 + decimals.
std::string number_text(const Number& n);

}  // namespace hl
