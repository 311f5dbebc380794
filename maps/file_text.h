// Text for the network and map files: words as UTF-8, XML and CSV escaping, and numbers
// written fast through std::to_chars.
#pragma once

#include <string>
#include <string_view>

namespace hl {

/// `bytes` as UTF-8: kept as they are when they already are UTF-8 without control
/// characters; otherwise read as code page 437, the program's own, byte by byte (a control
/// character becomes U+FFFD).
std::string utf8_text(std::string_view bytes);

/// Appends `text` with &, <, >, " and ' written as XML entities.
void append_xml_escaped(std::string& out, std::string_view text);

/// Appends `text` as one CSV field: in double quotes, inner quotes doubled, when it holds
/// a comma, a double quote or a line end; as it is otherwise.
void append_csv_field(std::string& out, std::string_view text);

/// Appends `value` with exactly `decimals` digits after the point (none for 0), rounded to
/// nearest; a value that rounds to zero is written without a minus sign.
void append_fixed(std::string& out, double value, int decimals);

/// Appends the shortest text that reads back as `value` (12, 0.5, 1e+20).
void append_shortest(std::string& out, double value);

}  // namespace hl
