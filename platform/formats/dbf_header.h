// The header of a dBASE III table: the field layout of its records, and the codec of the
// file header and field descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/formats/field_def.h"

namespace hl {

/// The date a header says the table was last updated.
struct CalendarDate {
  int year = 1900;
  int month = 1;
  int day = 1;
};

/// The fields of a table and where each sits in a record.
struct DbfLayout {
  std::vector<FieldDef> fields;
  std::vector<size_t> offsets;  ///< record offset of each field (the flag is byte 0)
  size_t record_length = 1;
  size_t header_length = 0;

  /// 1-based number of the field of that name (any case); 0 when there is none.
  int field_number(std::string_view name) const;

 private:
  friend DbfLayout make_layout(std::vector<FieldDef> fields);
  std::vector<std::pair<std::string, int>> by_name_;  ///< upper-case name, number; sorted
};

/// Builds the layout of `fields`: names upper-cased and cut to 10 characters, decimals of
/// character fields 0. Throws std::invalid_argument for an empty name, a width outside
/// the type's range, or a header or record beyond 65,535 bytes.
DbfLayout make_layout(std::vector<FieldDef> fields);

/// The 32-byte file header for `record_count` records, updated on `date`. Throws
/// std::length_error for a count the header cannot hold (see dbf::kMaxRecordCount).
std::string encode_file_header(const DbfLayout& layout, int64_t record_count,
                               CalendarDate date);
/// The whole header: file header, descriptors and terminator (header_length bytes).
std::string encode_header(const DbfLayout& layout, int64_t record_count, CalendarDate date);

/// The header length stated by the first 32 bytes of a file; nullopt when they are not
/// the start of a dBASE III table.
std::optional<size_t> decode_header_length(std::string_view file_header);

struct DecodedHeader {
  DbfLayout layout;
  int64_t record_count = 0;
};
/// Parses a whole header (header_length bytes); nullopt when it is not a consistent
/// dBASE III header (unknown version, bad field, widths not adding up to the record).
std::optional<DecodedHeader> decode_header(std::string_view header);

/// a-z to A-Z; every other byte unchanged.
inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

}  // namespace hl
