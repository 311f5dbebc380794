#include "values/field_parse.h"
#include "values/number_text.h"

namespace hl {

namespace {

// Digits a double gives back exactly through the number text.
constexpr int kExactDigits = 15;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True when `stored` is the number text the field would hold for its own value: blanks,
// an optional minus, the integer digits without a leading zero (a single 0 allowed), and
// with decimals a point and exactly that many digits; not a negative zero. Such a text,
// trimmed, is the cell text as it stands. `begin` is where its first non-blank stands.
bool is_number_text(std::string_view stored, int decimals, size_t* begin) {
  if (decimals > 0 && stored.size() < static_cast<size_t>(decimals) + 2) return false;
  size_t i = stored.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  *begin = i;
  const bool negative = stored[i] == '-';
  if (negative) ++i;
  const size_t point = decimals > 0 ? stored.size() - static_cast<size_t>(decimals) - 1
                                    : stored.size();
  if (i >= point || point > stored.size()) return false;
  if (stored[i] == '0' && point - i > 1) return false;
  bool nonzero = false;
  int digits = 0;
  for (size_t p = i; p < stored.size(); ++p) {
    if (p == point) {
      if (stored[p] != '.') return false;
      continue;
    }
    if (!is_digit(stored[p])) return false;
    nonzero |= stored[p] != '0';
    ++digits;
  }
  return digits <= kExactDigits && (nonzero || !negative);
}

}  // namespace

void append_cell_text(std::string& out, std::string_view stored, int width, int decimals) {
  size_t begin = 0;
  if (is_number_text(stored, decimals, &begin)) {
    out.append(stored.substr(begin));
    return;
  }
  const std::string text = number_text(parse_number(stored, width, decimals));
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  if (first != std::string::npos) out.append(text, first, last - first + 1);
}

}  // namespace hl
