// Reading the text of a numeric field as a number.
#pragma once

#include <string_view>

#include "values/number.h"

namespace hl {

/// The text of a field of width w with d decimals, read as a number: leading blanks are
/// skipped, then a sign, digits, a point and more digits; the digits form one whole number
/// divided by a power of ten. Blanks and asterisks read 0. Kind, width and decimals follow
/// the field.
Number parse_number(std::string_view text, int width, int decimals);

/// parse_number(text, width, decimals).as_double(), without making the Number: the value
/// of a stored cell, for the readers that need only that.
double parse_value(std::string_view text, int decimals);

}  // namespace hl
