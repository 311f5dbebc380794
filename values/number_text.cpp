// Placeholder until the number text lands.
#include "values/number_text.h"

#include <cstring>

namespace hl {
bool format_decimal(double, int width, int, char* out) {
  std::memset(out, '*', static_cast<size_t>(width));
  return false;
}
bool format_integer(int64_t, int width, int, char* out) {
  std::memset(out, '*', static_cast<size_t>(width));
  return false;
}
std::string number_text(const Number&, int width, int) { return std::string(width, '*'); }
std::string number_text(const Number&, int width) { return std::string(width, '*'); }
std::string number_text(const Number& n) { return std::string(n.width, '*'); }
}  // namespace hl
