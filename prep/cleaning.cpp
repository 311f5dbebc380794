#include "prep/cleaning.h"

#include <algorithm>
#include <cstddef>

#include "values/text.h"

namespace hl {

namespace {

constexpr std::size_t kWordWidth = 40;    // WORD of words.dbf
constexpr std::size_t kTitleWidth = 999;  // HL of hl.dbf and title.dbf

std::string pad_to(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::optional<std::string> clean_word(std::string_view line) {
  // The import gives WORD the first 40 characters of the line.
  std::string word = pad_to(upper(line.substr(0, std::min(line.size(), kWordWidth))), kWordWidth);
  if (trim(word).empty()) return std::nullopt;

  std::string working(trim(word));
  working += ' ';
  word = pad_to(character_filter(working), kWordWidth);

  // Cuts work on the 40-character value: an entry that fills the field has no space
  // behind its last letter, so a final S or EN there stays.
  for (std::size_t p; (p = word.find("S ")) != std::string::npos;) {
    word = pad_to(word.substr(0, p) + ' ', kWordWidth);
  }
  for (std::size_t p; (p = word.find("EN ")) != std::string::npos && p >= 1;) {
    word = pad_to(word.substr(0, p) + ' ', kWordWidth);
  }

  std::string_view kept = trim(word);
  if (kept.size() < 2 || exact_equal(kept, "EN")) return std::nullopt;
  return word;
}

std::string normalise_title(std::string_view title) {
  std::string text(title.substr(0, std::min(title.size(), kTitleWidth)));
  for (char& c : text) {
    if (c == '\t') c = ' ';
  }
  std::string filtered = character_filter(trim(upper(text)));
  filtered.resize(trim(filtered).size());
  filtered += ' ';

  // S removal: repeatedly dropping the S of the first "S " takes away every run of S
  // letters that stands directly before a space.
  std::string no_s;
  no_s.reserve(filtered.size());
  for (char c : filtered) {
    if (c == ' ') {
      while (!no_s.empty() && no_s.back() == 'S') no_s.pop_back();
    }
    no_s += c;
  }

  // EN removal: repeatedly dropping the EN of the first "EN " takes away every run of EN
  // pairs before a space, until the first "EN " stands at the very start of the text;
  // from there on the rest of the title stays as it is.
  std::string out;
  out.reserve(no_s.size());
  for (std::size_t i = 0; i < no_s.size(); ++i) {
    char c = no_s[i];
    if (c == ' ') {
      while (out.size() >= 3 && out.compare(out.size() - 2, 2, "EN") == 0) {
        out.resize(out.size() - 2);
      }
      if (out == "EN") {
        out.append(no_s, i, std::string::npos);
        break;
      }
    }
    out += c;
  }

  if (out.size() > kTitleWidth) out.resize(kTitleWidth);
  return out;
}

}  // namespace hl
