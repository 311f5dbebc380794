// A small dBASE III reader for end-to-end tests, independent of the table store: it
// checks the layout of the file as it parses it and keeps every field's raw bytes.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hl::testing {

// One 32-byte descriptor of the header, decoded; the order of the descriptors is also the order of
// the cells in a record.
struct DbfField {
  std::string name;
  char type = 0;
  int width = 0;
  int decimals = 0;  ///< for C fields: 0 (wide widths are folded into width)
};

// Cells share their index with DbfTable::fields. Deleted rows are kept too, so a caller that wants
// live rows only must test the flag.
struct DbfRow {
  bool deleted = false;
  std::vector<std::string> cells;  ///< raw bytes, exactly the field widths
};

// Members read before a failed check keep their values, so test ok() before relying on the rest.
struct DbfTable {
  std::string error;  ///< empty when the file is a well-formed table
  uint8_t version = 0;
  uint32_t record_count = 0;
  int header_length = 0;
  int record_length = 0;
  std::vector<DbfField> fields;
  std::vector<DbfRow> rows;

  bool ok() const { return error.empty(); }
  /// 0-based field index by name, -1 when absent.
  int field_index(const std::string& name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }
};

// Low byte first: 0x41 0x01 gives 65 + 256 = 321. Going through uint8_t keeps bytes above 0x7F
// from being sign-extended. The caller makes sure that at + 1 is inside the string.
inline uint32_t dbf_u16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8);
}
inline uint32_t dbf_u32(const std::string& b, size_t at) {
  return dbf_u16(b, at) | (dbf_u16(b, at + 2) << 16);
}

/// Parses a whole file; any departure from the layout sets `error`.
inline DbfTable parse_dbf(const std::string& bytes) {
  DbfTable t;
  // 32 fixed bytes and the terminator are the least a header can have; the reads at fixed offsets
  // below rely on this.
  if (bytes.size() < 33) {
    t.error = "shorter than a header";
    return t;
  }
  t.version = static_cast<uint8_t>(bytes[0]);
  t.record_count = dbf_u32(bytes, 4);
  t.header_length = static_cast<int>(dbf_u16(bytes, 8));
  t.record_length = static_cast<int>(dbf_u16(bytes, 10));
  size_t at = 32;
  while (at < bytes.size() && bytes[at] != '\x0D') {
    if (at + 32 > bytes.size()) {
      t.error = "descriptor cut short";
      return t;
    }
    DbfField f;
    const std::string raw_name = bytes.substr(at, 11);
    // A shorter name ends at its first NUL; with none, find() gives npos and all 11 bytes are
    // kept.
    f.name = raw_name.substr(0, raw_name.find('\0'));
    f.type = bytes[at + 11];
    f.width = static_cast<uint8_t>(bytes[at + 16]);
    f.decimals = static_cast<uint8_t>(bytes[at + 17]);
    // For C fields the decimals byte is the high byte of the width: 231 with 3 gives 231 + 768 =
    // 999.
    if (f.type == 'C') {
      f.width += 256 * f.decimals;
      f.decimals = 0;
    }
    t.fields.push_back(f);
    at += 32;
  }
  if (at >= bytes.size()) {
    t.error = "no header terminator";
    return t;
  }
  // The length counts the terminator itself: two fields put it at offset 96, for a length of 97.
  if (t.header_length != static_cast<int>(at) + 1) {
    t.error = "header length " + std::to_string(t.header_length) + ", terminator at " +
              std::to_string(at);
    return t;
  }
  // Starts at 1 for the deletion flag ahead of the cells.
  int widths = 1;
  for (const DbfField& f : t.fields) widths += f.width;
  if (widths != t.record_length) {
    t.error = "record length " + std::to_string(t.record_length) + ", fields need " +
              std::to_string(widths);
    return t;
  }
  // The last 1 is the end-of-file marker. With size and widths both exact, the slicing below stays
  // within the bytes.
  const size_t expected_size = static_cast<size_t>(t.header_length) +
                               static_cast<size_t>(t.record_count) * t.record_length + 1;
  if (bytes.size() != expected_size) {
    t.error = "file size " + std::to_string(bytes.size()) + ", header says " +
              std::to_string(expected_size);
    return t;
  }
  if (bytes.back() != '\x1A') {
    t.error = "no end-of-file marker";
    return t;
  }
  for (uint32_t r = 0; r < t.record_count; ++r) {
    size_t rec = static_cast<size_t>(t.header_length) + static_cast<size_t>(r) * t.record_length;
    DbfRow row;
    if (bytes[rec] != ' ' && bytes[rec] != '*') {
      t.error = "bad deletion flag in record " + std::to_string(r + 1);
      return t;
    }
    row.deleted = bytes[rec] == '*';
    size_t cell = rec + 1;
    for (const DbfField& f : t.fields) {
      row.cells.push_back(bytes.substr(cell, static_cast<size_t>(f.width)));
      cell += static_cast<size_t>(f.width);
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

inline DbfTable read_dbf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An empty file does open, and fails in parse_dbf as too short.
  if (!in) {
    DbfTable t;
    t.error = "cannot open " + path;
    return t;
  }
  return parse_dbf({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

}  // namespace hl::testing
