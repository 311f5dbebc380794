// Text helpers for tests: the blank-padded field contents that expectations are built from.
#pragma once

#include <string>
#include <string_view>

namespace hl::testing {

/// `text` with spaces added up to `width`; longer text stays whole, so that an over-long
/// value shows as a mismatch instead of being cut to fit.
inline std::string padded(std::string_view text, std::size_t width) {
  std::string s(text);
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

/// `text` as a character field of `width` holds it: cut or padded with spaces.
inline std::string field_text(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

}  // namespace hl::testing
