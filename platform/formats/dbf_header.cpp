/*
 * Converts between a list of fields and the header bytes of a table. make_layout() normalises and
 * checks the fields, works out offsets and lengths and sorts the name index. decode_header()
 * passes the fields it parses through it too, so a layout read from a file obeys the same limits
 * as one built in memory. Encoding relies on those limits, since it copies names and narrows
 * widths without checking them again. A reader can call decode_header_length() on the first 32
 * bytes to learn how many bytes decode_header() needs.
 */
#include "platform/formats/dbf_header.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/formats/dbf_format.h"

#include "platform/formats/little_endian.h"

namespace hl {

namespace {

std::string upper_name(std::string_view name) {
  std::string out(name.substr(0, dbf::kMaxNameLength));
  for (char& c : out) c = ascii_upper(c);
  return out;
}

}  // namespace

int DbfLayout::field_number(std::string_view name) const {
  // A longer name cannot match, since stored names are cut to 10 characters; refusing it here also
  // keeps the copy inside buffer.
  if (name.empty() || name.size() > size_t(dbf::kMaxNameLength)) return 0;
  char buffer[dbf::kMaxNameLength];
  for (size_t i = 0; i < name.size(); ++i) buffer[i] = ascii_upper(name[i]);
  std::string_view key(buffer, name.size());
  auto it = std::lower_bound(by_name_.begin(), by_name_.end(), key,
                             [](const auto& entry, std::string_view k) { return entry.first < k; });
  return (it != by_name_.end() && it->first == key) ? it->second : 0;
}

DbfLayout make_layout(std::vector<FieldDef> fields) {
  DbfLayout layout;
  // Byte 0 of a record is its flag, so widths 8 and 3 give offsets 1 and 9 and a record length of
  // 12.
  size_t offset = 1;
  for (FieldDef& f : fields) {
    f.name = upper_name(f.name);
    if (f.name.empty()) throw std::invalid_argument("field without a name");
    if (f.type == FieldType::kCharacter) {
      if (f.width < 1 || f.width > dbf::kMaxCharacterWidth)
        throw std::invalid_argument("character width out of range: " + f.name);
      f.decimals = 0;
    } else if (f.type == FieldType::kNumeric) {
      if (f.width < 1 || f.width > dbf::kMaxNumericWidth)
        throw std::invalid_argument("numeric width out of range: " + f.name);
      // Width 5 takes at most 4 decimals; width 1 passes only with 0.
      if (f.decimals < 0 || f.decimals > 255 || (f.decimals > 0 && f.decimals >= f.width))
        throw std::invalid_argument("decimals out of range: " + f.name);
    } else {
      throw std::invalid_argument("unknown field type: " + f.name);
    }
    layout.offsets.push_back(offset);
    offset += size_t(f.width);
  }
  layout.record_length = offset;
  layout.header_length = dbf::header_length(fields.size());
  if (layout.record_length > dbf::kMaxLength || layout.header_length > dbf::kMaxLength)
    throw std::invalid_argument("table too wide");
  for (size_t i = 0; i < fields.size(); ++i)
    layout.by_name_.emplace_back(fields[i].name, int(i + 1));
  // Sorted by name, the first of equal names first, so lookups find the first such field.
  std::stable_sort(layout.by_name_.begin(), layout.by_name_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Moved last, because the header length and the name index above still read fields.
  layout.fields = std::move(fields);
  return layout;
}

std::string encode_file_header(const DbfLayout& layout, int64_t record_count,
                               CalendarDate date) {
  if (record_count < 0 || record_count > dbf::kMaxRecordCount)
    throw std::length_error("record count does not fit the header");
  std::string out(dbf::kFileHeaderSize, '\0');
  out[0] = char(dbf::kVersion);
  // The year has one byte: years before 1900 are stored as 0 and years after 2155 as 255.
  out[dbf::kYearOffset] = char(std::clamp(date.year - 1900, 0, 255));
  out[dbf::kYearOffset + 1] = char(date.month);
  out[dbf::kYearOffset + 2] = char(date.day);
  put_u32(out, dbf::kRecordCountOffset, uint32_t(record_count));
  put_u16(out, dbf::kHeaderLengthOffset, uint32_t(layout.header_length));
  put_u16(out, dbf::kRecordLengthOffset, uint32_t(layout.record_length));
  out[dbf::kLanguageDriverOffset] = char(dbf::kLanguageDriver);
  return out;
}

std::string encode_header(const DbfLayout& layout, int64_t record_count, CalendarDate date) {
  std::string out = encode_file_header(layout, record_count, date);
  for (const FieldDef& f : layout.fields) {
    std::string d(dbf::kDescriptorSize, '\0');
    // make_layout() left at most 10 bytes in the name, so a zero byte always ends it within its
    // 11.
    std::memcpy(d.data(), f.name.data(), f.name.size());
    d[dbf::kTypeOffset] = static_cast<char>(f.type);
    // A character field wider than 255 keeps its high byte where numbers keep decimals.
    int low = f.type == FieldType::kCharacter ? f.width % 256 : f.width;
    // A character width of 300 is stored as 44 and 1, which decode_header() joins again as 44 +
    // 256 * 1.
    int high = f.type == FieldType::kCharacter ? f.width / 256 : f.decimals;
    d[dbf::kWidthOffset] = char(low);
    d[dbf::kDecimalsOffset] = char(high);
    out += d;
  }
  out += char(dbf::kHeaderTerminator);
  return out;
}

std::optional<size_t> decode_header_length(std::string_view file_header) {
  if (file_header.size() < dbf::kFileHeaderSize) return std::nullopt;
  uint32_t version = get_u8(file_header, 0);
  if (version != dbf::kVersion && version != dbf::kVersionWithMemo) return std::nullopt;
  size_t length = get_u16(file_header, dbf::kHeaderLengthOffset);
  if (length < dbf::kFileHeaderSize + 1) return std::nullopt;
  return length;
}

std::optional<DecodedHeader> decode_header(std::string_view header) {
  std::optional<size_t> length = decode_header_length(header);
  if (!length || header.size() < *length) return std::nullopt;
  std::vector<FieldDef> fields;
  // Stops at the terminator, or where a whole descriptor no longer fits the stated length, so a
  // header without a terminator does not run on into the records.
  for (size_t at = dbf::kFileHeaderSize;
       at + dbf::kDescriptorSize <= *length &&
       get_u8(header, at) != dbf::kHeaderTerminator;
       at += dbf::kDescriptorSize) {
    std::string_view d = header.substr(at, dbf::kDescriptorSize);
    FieldDef f;
    std::string_view name = d.substr(0, dbf::kNameBytes);
    // With no zero byte, find() gives npos and all 11 bytes are taken; make_layout() then cuts the
    // name to 10.
    f.name = std::string(name.substr(0, name.find('\0')));
    char type = ascii_upper(d[dbf::kTypeOffset]);
    uint32_t low = get_u8(d, dbf::kWidthOffset);
    uint32_t high = get_u8(d, dbf::kDecimalsOffset);
    if (type == 'C') {
      f.type = FieldType::kCharacter;
      f.width = int(low + 256 * high);
    } else if (type == 'N') {
      f.type = FieldType::kNumeric;
      f.width = int(low);
      f.decimals = int(high);
    } else {
      return std::nullopt;  // a field type this store does not handle
    }
    fields.push_back(std::move(f));
  }
  DecodedHeader out;
  try {
    out.layout = make_layout(std::move(fields));
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  // The offsets come from the widths, so a record length that disagrees with their sum would
  // misplace fields or records.
  if (out.layout.record_length != get_u16(header, dbf::kRecordLengthOffset)) return std::nullopt;
  out.layout.header_length = *length;  // keep the file's own (some writers add a 0x00)
  out.record_count = get_u32(header, dbf::kRecordCountOffset);
  return out;
}

}  // namespace hl
