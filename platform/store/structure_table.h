// Structure tables: one row per field of another table (FIELD_NAME C10, FIELD_TYPE C1,
// FIELD_LEN N3, FIELD_DEC N3), and the small whole numbers in their N3 fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/table.h"

namespace hl {

inline constexpr std::string_view kFieldNameField = "FIELD_NAME";
inline constexpr std::string_view kFieldTypeField = "FIELD_TYPE";
inline constexpr std::string_view kFieldLenField = "FIELD_LEN";
inline constexpr std::string_view kFieldDecField = "FIELD_DEC";

/// The four fields of a structure table.
std::vector<FieldDef> structure_fields();

/// `value` right-aligned in `width` characters; asterisks when it does not fit.
std::string format_whole_number(int value, int width);
/// The whole number in a numeric field's text; blank (or anything not a number) reads 0.
int parse_whole_number(std::string_view text);

/// The field one structure row describes: type letter and name in any case, a character
/// width of FIELD_LEN + 256 x FIELD_DEC. nullopt for an unknown type letter.
std::optional<FieldDef> field_from_structure_row(std::string_view name, std::string_view type,
                                                 std::string_view length,
                                                 std::string_view decimals);

struct StructureRow {
  std::string name, type, length, decimals;  ///< field texts, ready to store
};
/// The structure row of `field`; a character field wider than 255 keeps width mod 256
/// in FIELD_LEN and width div 256 in FIELD_DEC, as its header does.
StructureRow structure_row(const FieldDef& field);

}  // namespace hl
