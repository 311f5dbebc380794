// The number texts: how every number becomes characters, on screens, in tables and in the
// text files.
//
// The field texts (format_*, number_text) have a width: halves round away from zero on the
// value's 15-significant-digit decimal form, and a value that does not fit gives
// asterisks. The free texts of the network and map files (append_*) have none: they are
// the correctly rounded text of the binary value, as std::to_chars gives it, whatever
// its size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

/// The text of a stored numeric cell of a field N(width, decimals) in the text files: the
/// number text of its value with the field's own width and decimals, without surrounding
/// spaces. A blank cell, and one of asterisks, reads 0.
void append_cell_text(std::string& out, std::string_view stored, int width, int decimals);

/// Appends the decimal digits of `value`, with a minus sign when below 0.
void append_integer(std::string& out, int64_t value);

/// Appends `value` with exactly `decimals` digits after the point (none for 0), rounded to
/// nearest; a value that rounds to zero is written without a minus sign.
void append_fixed(std::string& out, double value, int decimals);

/// Appends `value` with at most `decimals` decimals, trailing zeros dropped ("12.5", "-3");
/// what is not a finite number is written as 0.
void append_number(std::string& out, double value, int decimals = 1);

/// Appends the shortest text that reads back as `value` (12, 0.5, 1e+20).
void append_shortest(std::string& out, double value);

}  // namespace hl
