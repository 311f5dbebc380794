// The DOS end-of-file byte: every table ends with it, and a text file may end with it.
#pragma once

namespace hl {

inline constexpr char kEndOfFile = 26;

}  // namespace hl
