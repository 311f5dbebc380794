// Words as text of an XML (SVG, HTML) file, and numbers as short decimal text.
//
// Words are bytes: the tables hold code page 437, but word lists are often typed in
// UTF-8, and the bytes of a word then pass through unchanged. A word whose bytes are
// valid UTF-8 is taken as UTF-8; any other word is read as code page 437. Either way the
// file gets valid UTF-8 only, with the markup characters escaped and the control bytes
// that XML forbids replaced by U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace hl {

/// The word as UTF-8 characters (see above), not yet escaped.
std::string word_as_utf8(std::string_view bytes);

/// Appends `utf8` (valid UTF-8) with &, <, >, " and ' escaped.
void append_escaped(std::string& out, std::string_view utf8);

/// Appends word_as_utf8(bytes), escaped.
inline void append_word(std::string& out, std::string_view bytes) {
  append_escaped(out, word_as_utf8(bytes));
}

/// Number of characters of valid UTF-8 text.
size_t character_count(std::string_view utf8);

/// Appends `value` with at most `decimals` decimals, trailing zeros dropped ("12.5", "-3").
void append_number(std::string& out, double value, int decimals = 1);

}  // namespace hl
