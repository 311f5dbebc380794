/*
 * Converts between field definitions and the text rows that describe them. A character width is
 * split in base 256 over the length and decimals texts: 300 is written as 44 and 1, and read back
 * as 44 + 256 * 1. A numeric field carries its width and decimals unchanged.
 */
#include "platform/store/structure_table.h"

#include "platform/formats/dbf_header.h"
#include "values/number_text.h"
#include "values/text.h"

namespace hl {

// The order counts: Table::write_structure pairs its row texts with these fields by position.
std::vector<FieldDef> structure_fields() {
  return {{std::string(kFieldNameField), FieldType::kCharacter, 10, 0},
          {std::string(kFieldTypeField), FieldType::kCharacter, 1, 0},
          {std::string(kFieldLenField), FieldType::kNumeric, 3, 0},
          {std::string(kFieldDecField), FieldType::kNumeric, 3, 0}};
}

std::string format_whole_number(int value, int width) {
  return number_text(Number::of_integer(value), width);
}

int parse_whole_number(std::string_view text) {
  text = trim_both(text);
  // Only a minus sign is taken off; a leading plus fails the digit test and reads 0.
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return 0;
  long value = 0;
  for (char c : text) {
    if (c == '.') break;  // a fraction is not part of a whole number
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value never passes 10000009 and cannot overflow.
    if (value > 1000000) return 0;  // no sensible width or count
  }
  return int(negative ? -value : value);
}

std::optional<FieldDef> field_from_structure_row(std::string_view name, std::string_view type,
                                                 std::string_view length,
                                                 std::string_view decimals) {
  FieldDef field;
  field.name = std::string(trim_both(name));
  for (char& c : field.name) c = ascii_upper(c);
  std::string_view letter = trim_both(type);
  int len = parse_whole_number(length);
  int dec = parse_whole_number(decimals);
  // Exactly one character must remain after trimming, so a blank type gives nullopt and letter[0]
  // below is valid.
  if (letter.size() != 1) return std::nullopt;
  switch (ascii_upper(letter[0])) {
    case 'C':
      field.type = FieldType::kCharacter;
      field.width = len + 256 * dec;
      break;
    case 'N':
      field.type = FieldType::kNumeric;
      field.width = len;
      field.decimals = dec;
      break;
    default:
      return std::nullopt;
  }
  return field;
}

StructureRow structure_row(const FieldDef& field) {
  const bool character = field.type == FieldType::kCharacter;
  int length = character ? field.width % 256 : field.width;
  int decimals = character ? field.width / 256 : field.decimals;
  return {field.name, std::string(1, static_cast<char>(field.type)),
          format_whole_number(length, 3), format_whole_number(decimals, 3)};
}

}  // namespace hl
