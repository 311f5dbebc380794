// The cleaning of one word list entry and of one title, as pure text functions.
// The table stages apply them row by row; the benchmarks and tests call them directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hl {

/// The WORD of a word list line after upper case, filter, trim of both ends, S cut and EN
/// cut (40 characters, padded with spaces); nullopt when the entry is deleted (blank,
/// shorter than 2, "EN").
std::optional<std::string> clean_word(std::string_view line);

/// The normalised title of a title line (HL field content, at most catalogue::kTitleWidth bytes,
/// without padding): upper case, filter, one final space, S and EN removal.
std::string normalise_title(std::string_view title);
/// The same for a line of up to `width` bytes (a run that keeps no title table may count
/// lines longer than the title field).
std::string normalise_title(std::string_view title, std::size_t width);

/// The form a single word takes inside a normalised title that does not begin with "EN "
/// (normalise_title applied to it behind another word), without spaces: "networks" gives
/// "NETWORK", "en" and "s" give "".
std::string normalise_title_word(std::string_view word);

}  // namespace hl
