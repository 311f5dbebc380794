// The free number texts of the text files: no width, the correctly rounded text.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "values/digits.h"
#include "values/number_text.h"

namespace hl {

namespace {

// The longest fixed text of a double without its decimals: a sign, 309 integer digits
// and the point; with room for the 6 decimals a negative precision stands for.
constexpr size_t kWidestFixed = 311 + 6;
// Decimals up to which a value that rounds to zero loses its minus sign.
constexpr int kZeroedDecimals = 20;
// Room on the stack for the usual values; wider ones are made in `out` itself.
constexpr size_t kUsualRoom = 64;

// Appends std::to_chars' fixed text of `value` with `decimals` decimals, however long.
void append_to_chars_fixed(std::string& out, double value, int decimals) {
  char buffer[kUsualRoom];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (r.ec == std::errc()) {
    out.append(buffer, r.ptr);
    return;
  }
  const size_t at = out.size();
  out.resize(at + kWidestFixed + static_cast<size_t>(std::max(decimals, 0)));
  const std::to_chars_result wide = std::to_chars(out.data() + at, out.data() + out.size(),
                                                  value, std::chars_format::fixed, decimals);
  out.resize(wide.ec == std::errc() ? static_cast<size_t>(wide.ptr - out.data()) : at);
}

// Appends `units` / 10^decimals with `decimals` digits after the point, or with the
// trailing zeros of the fraction (and a bare point) dropped when `trim`.
void append_units(std::string& out, uint64_t units, bool negative, int decimals, bool trim) {
  int d = decimals;
  if (trim) {
    while (d > 0 && units % 10 == 0) units /= 10, --d;
  }
  char text[24];
  char* const end = text + sizeof text;
  char* p = end;
  if (d > 0) {
    p = digits::write_fixed(units, d, p);
    *--p = '.';
  }
  p = digits::write_all(units, p);
  if (negative) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

// The fast way of both fixed texts: false when the value is left to std::to_chars.
bool append_fast(std::string& out, double value, int decimals, bool trim) {
  uint64_t units = 0;
  if (decimals < 0 || !digits::round_scaled(std::fabs(value), decimals, units)) return false;
  append_units(out, units, value < 0 && units != 0, decimals, trim);  // 0 units have no sign
  return true;
}

}  // namespace

void append_integer(std::string& out, int64_t value) {
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char text[24];
  char* const end = text + sizeof text;
  char* p = digits::write_all(magnitude, end);
  if (value < 0) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

void append_fixed(std::string& out, double value, int decimals) {
  if (append_fast(out, value, decimals, false)) return;
  // Below half of the last digit's unit the value rounds to zero, written without "-".
  if (decimals >= 0 && decimals < kZeroedDecimals &&
      std::fabs(value) < 0.5 / digits::kExactPow10[static_cast<size_t>(decimals)])
    value = 0;
  append_to_chars_fixed(out, value, decimals);
}

void append_number(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  if (append_fast(out, value, decimals, true)) return;
  const size_t at = out.size();
  append_to_chars_fixed(out, value, decimals);
  if (out.find('.', at) != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out.size() == at) out += '0';
  if (out.compare(at, std::string::npos, "-0") == 0) out.replace(at, 2, "0");
}

void append_shortest(std::string& out, double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[kUsualRoom];  // the shortest text of a double has at most 24 characters
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (r.ec == std::errc()) out.append(buffer, r.ptr);
}

}  // namespace hl
