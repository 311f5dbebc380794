// The words that occur in no title: the columns of matrix.dbf that sum to zero, which
// stop the analysis before the chi-square stage.
#pragma once

#include "platform/store/occurrence_list.h"

#include <ostream>
#include <string>
#include <vector>

#include "platform/store/table.h"

namespace hl {

struct MissingWord {
  std::string word;     ///< as stored in words.dbf, without trailing spaces
  std::string varname;  ///< its column of matrix.dbf, e.g. "V51"
};

/// Every word whose column of matrix.dbf sums to zero, in column order; all tables are
/// closed on return. With `counts`, the words whose counts sum to zero, named by `fields`
/// (matrix.dbf's), without reading a table but words.dbf.
std::vector<MissingWord> find_missing_words(Store& store, const OccurrenceList* counts = nullptr,
                                            const std::vector<FieldDef>& fields = {});

/// "hl: 2 words occur in no title:" and one line "  V51  networks" per word.
void write_missing_words(std::ostream& out, const std::vector<MissingWord>& words);

}  // namespace hl
