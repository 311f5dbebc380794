// One bibliographic record as the readers find it, and the names its fields go by.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hl::import {

struct Record {
  int64_t line = 0;  ///< the line of its file where it starts
  std::string title;
  std::string abstract;
  std::string author_keywords;  ///< joined with "; "
  std::string keywords;         ///< the database's own, joined with "; "
  std::string year;             ///< four digits or empty
  std::string doi;              ///< as found
  std::string key;              ///< the database's own key: UT, EID, PMID, OpenAlex id

  void clear();
};

/// What the chosen field needs beyond the title, so that readers skip the rest.
struct Needs {
  bool abstract = false;
  bool keywords = false;
};

/// Where a reader sends what it finds.
struct Sinks {
  /// A record found; it may take the record's contents, so a reader clears it before it
  /// fills it again.
  std::function<void(Record&)> record;
  /// A malformed record, skipped: the line where it starts and what is wrong.
  std::function<void(int64_t line, std::string_view what)> malformed;
  Needs needs;
};

/// The names (tags or columns) of each field in one format; where a field has several,
/// the first one present and not empty counts.
struct FieldNames {
  std::vector<std::string_view> title, year, abstract, author_keywords, keywords, doi, key;
};

/// Fills `record` from a lookup of a name's value (empty when absent).
void fill_record(const FieldNames& names,
                 const std::function<std::string_view(std::string_view)>& value,
                 const Needs& needs, Record* record);

}  // namespace hl::import
