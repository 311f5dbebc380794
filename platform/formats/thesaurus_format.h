// The layout of a thesaurus file (VOSviewer's): a header line "label<TAB>replace by", then
// one pair a line, the label before the tab and its replacement after it; an empty
// replacement deletes the label. hl terms writes it as thesaurus.txt, hl import reads it.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace hl::thesaurus_format {

inline constexpr std::string_view kHeader = "label\treplace by";

/// The header line, with its line end.
inline void append_header(std::string& out) {
  out += kHeader;
  out += '\n';
}

/// One pair as a line, with its line end. A tab or line end inside either would break the
/// layout; they become spaces.
inline void append_pair(std::string& out, std::string_view label, std::string_view replacement) {
  const auto put = [&](std::string_view text) {
    for (char c : text) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  };
  put(label);
  out += '\t';
  put(replacement);
  out += '\n';
}

/// Whether `line` (without its line end) is the header, case aside.
inline bool is_header(std::string_view line) {
  if (line.size() != kHeader.size()) return false;
  for (size_t i = 0; i < line.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != kHeader[i]) return false;
  return true;
}

/// Splits a pair's line at its first tab; false when it has none.
inline bool split_pair(std::string_view line, std::string_view* label, std::string_view* replacement) {
  const size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  *label = line.substr(0, tab);
  *replacement = line.substr(tab + 1);
  return true;
}

}  // namespace hl::thesaurus_format
