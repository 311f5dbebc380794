#include "maps/file_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace hl {

namespace {

// Code points of bytes 128 to 255 in code page 437.
constexpr char16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr char32_t kReplacement = 0xFFFD;

// Characters that go into the files as they are: those that XML 1.0 admits, but for the
// control characters it admits (tab, line feed, carriage return) and DEL, which would
// split or garble a line of the text files. XML leaves out the rest of the controls, the
// surrogates, U+FFFE and U+FFFF.
bool kept_character(char32_t c) {
  if (c < 0x20 || c == 0x7F) return false;
  return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Decodes one character of strict UTF-8 at `at` (no overlong forms, no surrogates, at most
// U+10FFFF); returns its length, 0 when the bytes there are not UTF-8.
size_t decode_utf8(std::string_view bytes, size_t at, char32_t* c) {
  const auto b0 = static_cast<unsigned char>(bytes[at]);
  if (b0 < 0x80) {
    *c = b0;
    return 1;
  }
  size_t length = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, min = 0x80, *c = b0 & 0x1F;
  else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, min = 0x800, *c = b0 & 0x0F;
  else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, min = 0x10000, *c = b0 & 0x07;
  else return 0;
  if (at + length > bytes.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[at + i]);
    if ((b & 0xC0) != 0x80) return 0;
    *c = (*c << 6) | (b & 0x3F);
  }
  if (*c < min || *c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF)) return 0;
  return length;
}

bool valid_utf8(std::string_view bytes) {
  char32_t c = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = decode_utf8(bytes, at, &c);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

template <typename... Format>
void append_chars(std::string& out, double value, Format... format) {
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
  out.append(buffer, r.ptr);
}

// Fixed-point text without the general conversion: `value` times 10^decimals, rounded to
// a whole number, is exact enough when that product is far from a tie. Its error is at
// most half a unit in the last place, which below 2^40 is under 2^-13; a product within
// 2^-10 of a tie is left to std::to_chars, and so is anything large.
constexpr int kFastDecimals = 15;
constexpr double kFastLimit = 1099511627776.0;  // 2^40
constexpr double kTieGuard = 1.0 / 1024;
constexpr double kPow10[kFastDecimals + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The value in units of the last decimal, rounded to nearest; false when that is not sure
// to give the correctly rounded text.
bool scaled_value(double value, int decimals, int64_t* units) {
  if (decimals < 0 || decimals > kFastDecimals) return false;
  const double scaled = value * kPow10[decimals];
  if (!(std::fabs(scaled) < kFastLimit)) return false;  // also NaN
  const double floor = std::floor(scaled);
  const double fraction = scaled - floor;
  if (std::fabs(fraction - 0.5) <= kTieGuard) return false;
  *units = static_cast<int64_t>(floor) + (fraction > 0.5 ? 1 : 0);
  return true;
}

// Appends `units` / 10^decimals with `decimals` digits after the point, or with the
// trailing zeros of the fraction (and a bare point) dropped when `trim`. The text is made
// from its end in a buffer and appended at once.
void append_units(std::string& out, int64_t units, int decimals, bool trim) {
  uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  char text[48];
  char* end = text + sizeof text;
  char* p = end;
  int digits = decimals;
  if (trim) {
    while (digits > 0 && magnitude % 10 == 0) magnitude /= 10, --digits;
  }
  for (int d = 0; d < digits; ++d, magnitude /= 10) *--p = static_cast<char>('0' + magnitude % 10);
  if (digits > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (units < 0) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

}  // namespace

std::string word_as_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  if (valid_utf8(bytes)) {
    char32_t c = 0;
    for (size_t at = 0; at < bytes.size();) {
      const size_t n = decode_utf8(bytes, at, &c);
      if (kept_character(c)) out.append(bytes.substr(at, n));
      else append_utf8(out, kReplacement);
      at += n;
    }
    return out;
  }
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    const char32_t c = b < 0x80 ? b : kCodePage437[b - 0x80];
    append_utf8(out, kept_character(c) ? c : kReplacement);
  }
  return out;
}

void append_escaped(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

size_t character_count(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

void append_integer(std::string& out, int64_t value) {
  char buffer[24];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_fixed(std::string& out, double value, int decimals) {
  int64_t units = 0;
  if (scaled_value(value, decimals, &units)) {
    append_units(out, units, decimals, false);  // 0 units have no sign
    return;
  }
  // Half of the last digit's unit: below it the value rounds to zero, written without "-".
  static const std::array<double, 20> kHalfUnit = [] {
    std::array<double, 20> half{};
    for (size_t d = 0; d < half.size(); ++d) half[d] = 0.5 * std::pow(10.0, -static_cast<double>(d));
    return half;
  }();
  if (decimals >= 0 && static_cast<size_t>(decimals) < kHalfUnit.size() &&
      std::fabs(value) < kHalfUnit[static_cast<size_t>(decimals)])
    value = 0;
  append_chars(out, value, std::chars_format::fixed, decimals);
}

void append_number(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  int64_t units = 0;
  if (scaled_value(value, decimals, &units)) {
    append_units(out, units, decimals, true);
    return;
  }
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                 decimals);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  char* dot = std::find(buffer, end, '.');
  if (dot != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  std::string_view text(buffer, size_t(end - buffer));
  if (text == "-0") text = "0";
  out += text;
}

void append_shortest(std::string& out, double value) {
  if (value == 0) value = 0;  // no "-0"
  append_chars(out, value);
}

}  // namespace hl
