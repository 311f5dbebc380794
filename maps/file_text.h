// Text for the network and map files: words as valid UTF-8, XML and CSV escaping, and
// numbers written fast.
//
// Words are bytes: the tables hold code page 437, but word lists are often typed in
// UTF-8, and the bytes of a word then pass through unchanged. A word whose bytes are valid
// UTF-8 is taken as UTF-8; any other word is read as code page 437. Either way the files
// get valid UTF-8 only, with the control characters (which XML forbids, or which would
// split a line of a Pajek, CSV or VOSviewer file) replaced by U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace hl {

/// The word as UTF-8 characters (see above), not yet escaped.
std::string word_as_utf8(std::string_view bytes);

/// Appends `utf8` (valid UTF-8) with &, <, >, " and ' written as XML character references.
void append_escaped(std::string& out, std::string_view utf8);

/// Appends word_as_utf8(bytes), escaped.
inline void append_word(std::string& out, std::string_view bytes) {
  append_escaped(out, word_as_utf8(bytes));
}

/// Number of characters of valid UTF-8 text.
size_t character_count(std::string_view utf8);

/// Appends `text` as one CSV field: in double quotes, inner quotes doubled, when it holds
/// a comma, a double quote or a line end; as it is otherwise.
void append_csv_field(std::string& out, std::string_view text);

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
