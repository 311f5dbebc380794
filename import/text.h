// The text of a record as hl's matching needs it: one line, plain, and (by default) ASCII.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hl::import {

/// Appends `in` to `out` without control characters, markup tags (`<i>`, JATS) and
/// entities (`&amp;` becomes `&`), with every run of white space one space and none at
/// either end.
void clean_text(std::string_view in, std::string* out);

/// `in` with letters folded to ASCII (é → e, ß → ss, ø → o); text that is ASCII already
/// comes back as it is.
std::string fold_to_ascii(std::string_view in);

/// The first four consecutive digits of `in`, or empty.
std::string_view year_in(std::string_view in);

/// A DOI in lower case without its resolver or `doi:` prefix; empty when `in` holds none.
std::string normalize_doi(std::string_view in);
/// The same into `doi`, whose room is reused.
void normalize_doi(std::string_view in, std::string* doi);

/// The title as duplicates compare it: folded to ASCII, lower case, letters and digits only.
std::string title_key(std::string_view title);

/// The number of characters (code points) of UTF-8 text.
int64_t utf8_length(std::string_view text);

/// True when `text` is valid UTF-8.
bool valid_utf8(std::string_view text);

/// Windows-1252 bytes as UTF-8.
std::string windows1252_to_utf8(std::string_view bytes);

/// Bytes of an encoding that ICU knows by `encoding` ("UTF-16LE") as UTF-8.
std::string convert_to_utf8(const char* encoding, std::string_view bytes);

/// Unicode canonical composition (NFC), for text built from letters and combining marks.
std::string compose(std::string_view utf8);

}  // namespace hl::import
