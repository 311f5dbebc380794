// Text rules: bytes of code page 437, case conversion of a-z only, trims, the prefix rule.
#pragma once

#include <string>
#include <string_view>

namespace hl {

std::string upper(std::string_view text);  ///< only a..z change
std::string lower(std::string_view text);  ///< only A..Z change
/// Removes leading spaces, tabs, carriage returns and line feeds.
std::string_view left_trim(std::string_view text);
/// Removes trailing spaces only (the padding of a field). The hot path of reading titles.
std::string_view trim(std::string_view text);
/// Removes leading and trailing spaces only.
std::string_view trim_both(std::string_view text);

/// Compares under the prefix rule: byte by byte (unsigned) over the shorter length; when
/// they agree, equal if the left text is at least as long as the right, else less.
/// Returns <0, 0 or >0.
int prefix_compare(std::string_view left, std::string_view right);
inline bool prefix_equal(std::string_view l, std::string_view r) { return prefix_compare(l, r) == 0; }
inline bool prefix_less(std::string_view l, std::string_view r) { return prefix_compare(l, r) < 0; }
/// Equal length and equal bytes.
inline bool exact_equal(std::string_view l, std::string_view r) { return l == r; }

/// Keeps A-Z, 0-9, space, '#', '&' and '@'; removes every other byte.
std::string character_filter(std::string_view text);

}  // namespace hl
