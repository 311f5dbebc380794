#include "values/csv_cell.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hl {

namespace {

// The characters with which a spreadsheet starts a formula.
bool starts_formula(std::string_view text) {
  // The test for empty text comes first because front() needs at least one character.
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

bool csv_special(char c) { return c == '"' || c == ',' || c == '\r' || c == '\n'; }

// The field in quotes, with `prefix` (0 for none) inside them before the text.
void append_quoted(std::string& out, std::string_view text, char prefix, bool quote) {
  if (quote) out += '"';
  if (prefix != 0) out += prefix;
  if (std::memchr(text.data(), '"', text.size()) == nullptr) {
    out.append(text);
  } else {
    for (const char c : text) {
      if (c == '"') out += '"';
      out += c;
    }
  }
  if (quote) out += '"';
}

}  // namespace

bool needs_csv_quotes(std::string_view text) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), comma = _mm_set1_epi8(','), cr = _mm_set1_epi8('\r'),
                lf = _mm_set1_epi8('\n');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, comma)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (_mm_movemask_epi8(hit) != 0) return true;
  }
#endif
  for (; i < text.size(); ++i)
    if (csv_special(text[i])) return true;
  return false;
}

void append_csv_field(std::string& out, std::string_view text) {
  if (!needs_csv_quotes(text)) {
    out.append(text);
    return;
  }
  append_quoted(out, text, 0, true);
}

void append_csv_cell(std::string& out, std::string_view text) {
  const bool formula = starts_formula(text);
  const bool quote = needs_csv_quotes(text);
  if (!quote && !formula) {
    out.append(text);
    return;
  }
  // The apostrophe is part of the text: inside the quotes of a cell that needs them.
  append_quoted(out, text, formula ? '\'' : 0, quote);
}

}  // namespace hl
