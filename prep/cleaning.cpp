#include "prep/cleaning.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/store/catalogue.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr std::size_t kWordWidth = 40;    // WORD of words.dbf
constexpr std::size_t kTitleWidth = catalogue::kTitleWidth;  // HL of hl.dbf and title.dbf

std::string pad_to(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::optional<std::string> clean_word(std::string_view line) {
  // The import gives WORD the first 40 characters of the line.
  std::string word = pad_to(upper(line.substr(0, std::min(line.size(), kWordWidth))), kWordWidth);
  if (trim(word).empty()) return std::nullopt;

  // The filter may leave spaces at either end (" networks", "- analysis"); a word that
  // begins with a space could never stand in a title, so both ends are trimmed.
  std::string working(trim_both(character_filter(trim(word))));
  working += ' ';
  word = pad_to(std::move(working), kWordWidth);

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

std::string normalise_title(std::string_view title) { return normalise_title(title, kTitleWidth); }

std::string normalise_title(std::string_view title, std::size_t width) {
  // Only the title itself is worked on, not the padding of its field.
  std::string text = upper(trim(title.substr(0, std::min(title.size(), width))));
  for (char& c : text) {
    if (c == '\t') c = ' ';
  }
  std::string out = character_filter(text);
  out.resize(trim(out).size());
  out += ' ';

  // S removal: repeatedly dropping the S of the first "S " takes away every run of S
  // letters that stands directly before a space. Done in place, left to right.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == ' ') {
      while (kept > 0 && out[kept - 1] == 'S') --kept;
    }
    out[kept++] = out[i];
  }
  out.resize(kept);

  // EN removal: repeatedly dropping the EN of the first "EN " takes away every run of EN
  // pairs before a space, until the first "EN " stands at the very start of the text;
  // from there on the rest of the title stays as it is.
  auto ends_in_en = [&](std::size_t end) { return out[end - 2] == 'E' && out[end - 1] == 'N'; };
  kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == ' ') {
      while (kept >= 3 && ends_in_en(kept)) kept -= 2;
      if (kept == 2 && ends_in_en(kept)) {
        out.erase(kept, i - kept);
        kept = out.size();
        break;
      }
    }
    out[kept++] = out[i];
  }
  out.resize(std::min(kept, width));
  return out;
}

std::string normalise_title_word(std::string_view word) {
  // Behind "A " the word is never at the start of the title, so its EN removal applies.
  std::string title = "A ";
  title += word;
  std::string out = normalise_title(title);
  std::string_view form = trim(std::string_view(out).substr(2));
  return std::string(form);
}

}  // namespace hl
