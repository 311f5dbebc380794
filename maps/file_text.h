// Text for the network and map files: words as valid UTF-8 and XML escaping. Their
// numbers are written by values/number_text.h, their CSV cells by values/csv_cell.h.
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

}  // namespace hl
