// Scans of text for a few bytes, 16 at a time where SSE2 is there (every x86-64), byte by
// byte elsewhere. They decide whether the plain text of a record needs any work at all.
#pragma once

#include <cstddef>
#include <string_view>

namespace hl::import {

/// True when every byte of `s` is below 0x80.
bool is_ascii(std::string_view s);

/// True when `s` holds a control byte (below 0x20, or 0x7F), `<`, `&`, the byte 0xC2 (that
/// starts C1 controls and the non-breaking space) or two spaces in a row.
bool has_text_special(std::string_view s);

/// The characters (code points) of UTF-8 text: its bytes that do not continue one.
size_t utf8_code_points(std::string_view s);

}  // namespace hl::import
