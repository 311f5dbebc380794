// The rows of words.dbf as the writers use them: the stored WORD and VARNAME, and the
// display label of a word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/table.h"

namespace hl {

struct WordRow {
  std::string word;     ///< WORD as stored, trailing spaces included
  std::string varname;  ///< VARNAME as stored, trailing spaces included
};

/// Every row of words.dbf in row order, read through `slot` (closed again); none when
/// the table was given up.
std::vector<WordRow> read_word_rows(Store& store);

/// The word without its trailing spaces; when its first byte is 65 to 127, that byte in
/// upper case and the rest in lower case (NETWORK gives Network, 3D stays 3D).
std::string display_label(std::string_view word);

}  // namespace hl
