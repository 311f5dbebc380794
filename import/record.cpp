/*
 * Empties a record for reuse, and fills one by trying each field's names in order through a lookup
 * that the reader supplies.
 */
#include "import/record.h"

#include "import/text.h"

namespace hl::import {

void Record::clear() {
  line = 0;
  title.clear();
  abstract.clear();
  author_keywords.clear();
  keywords.clear();
  year.clear();
  doi.clear();
  key.clear();
}

void fill_record(const FieldNames& names,
                 const std::function<std::string_view(std::string_view)>& value,
                 const Needs& needs, Record* record) {
  auto first = [&](const std::vector<std::string_view>& candidates) -> std::string_view {
    for (std::string_view name : candidates) {
      const std::string_view v = value(name);
      // A value of only spaces and tabs counts as absent; any other is returned untrimmed.
      if (v.find_first_not_of(" \t") != std::string_view::npos) return v;
    }
    return {};
  };
  record->title = first(names.title);
  // A name counts here only if year_in() finds a year in its value, so a filled field without one
  // falls through to the next name.
  for (std::string_view name : names.year) {
    const std::string_view y = year_in(value(name));
    if (!y.empty()) {
      record->year = y;
      break;
    }
  }
  if (needs.abstract) record->abstract = first(names.abstract);
  if (needs.keywords) {
    record->author_keywords = first(names.author_keywords);
    record->keywords = first(names.keywords);
  }
  record->doi = first(names.doi);
  record->key = first(names.key);
}

}  // namespace hl::import
