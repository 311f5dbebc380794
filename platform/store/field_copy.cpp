#include "platform/store/field_copy.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace hl {

namespace {

// The number text of `text` with `decimals` digits after the point; "" for blank.
std::string reformat_number(std::string_view text, int decimals) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  text = text.substr(begin, text.find_last_not_of(' ') - begin + 1);
  bool negative = text[0] == '-';
  if (negative || text[0] == '+') text.remove_prefix(1);
  std::string whole, fraction;
  size_t point = text.find('.');
  whole = std::string(text.substr(0, point));
  if (point != std::string_view::npos) fraction = std::string(text.substr(point + 1));
  bool valid = !(whole.empty() && fraction.empty());
  for (char c : whole + fraction) valid = valid && c >= '0' && c <= '9';
  if (!valid) whole = "0", fraction.clear(), negative = false;  // asterisks read 0

  const bool round_up = fraction.size() > size_t(decimals) && fraction[size_t(decimals)] >= '5';
  fraction.resize(size_t(decimals), '0');
  std::string digits = (whole.empty() ? "0" : whole) + fraction;
  if (round_up) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
    else ++digits[i - 1];
  }
  std::string int_part = digits.substr(0, digits.size() - size_t(decimals));
  int_part.erase(0, std::min(int_part.find_first_not_of('0'), int_part.size() - 1));
  std::string out = int_part;
  if (decimals > 0) out += "." + digits.substr(digits.size() - size_t(decimals));
  if (negative && digits.find_first_not_of('0') != std::string::npos) out.insert(0, "-");
  return out;
}

}  // namespace

void copy_field_value(const FieldDef& from, const char* source, const FieldDef& to,
                      char* target) {
  const size_t width = size_t(to.width);
  std::memset(target, ' ', width);
  if (from.type != to.type) return;
  if (to.type == FieldType::kCharacter ||
      (from.width == to.width && from.decimals == to.decimals)) {
    std::memcpy(target, source, std::min(width, size_t(from.width)));
    return;
  }
  std::string text = reformat_number(std::string_view(source, size_t(from.width)), to.decimals);
  if (text.size() > width) text.assign(width, '*');
  std::memcpy(target + width - text.size(), text.data(), text.size());
}

}  // namespace hl
