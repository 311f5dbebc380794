/*
 * Blanks the target, then copies bytes where the layout allows it and otherwise parses and formats
 * the number anew.
 */
#include "platform/store/field_copy.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "values/field_parse.h"
#include "values/number_text.h"
#include "values/text.h"

namespace hl {

void copy_field_value(const FieldDef& from, const char* source, const FieldDef& to,
                      char* target) {
  const size_t width = size_t(to.width);
  // Spaces go in first, so the early returns leave a blank field and short text is already padded.
  std::memset(target, ' ', width);
  if (from.type != to.type) return;
  const std::string_view text(source, size_t(from.width));
  if (to.type == FieldType::kCharacter ||
      (from.width == to.width && from.decimals == to.decimals)) {
    std::memcpy(target, text.data(), std::min(width, text.size()));
    return;
  }
  if (trim(text).empty()) return;  // blank stays blank
  // "  2.50" from N(6,2) becomes "   2.500" in N(8,3).
  format_number(parse_number(text, from.width, from.decimals), to.width, to.decimals, target);
}

}  // namespace hl
