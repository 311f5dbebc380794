// One field of a dBASE III table: its name, type, width and decimals.
#pragma once

#include <string>

namespace hl {

enum class FieldType : char { kCharacter = 'C', kNumeric = 'N' };

/// One field of a table. Names are stored upper case, at most 10 characters.
struct FieldDef {
  std::string name;
  FieldType type = FieldType::kCharacter;
  int width = 0;     ///< C: 1..999, N: 1..255
  int decimals = 0;  ///< N only
};

}  // namespace hl
