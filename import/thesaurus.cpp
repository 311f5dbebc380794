/*
 * Loads pairs of label and replacement from a text file and rewrites text with them. load reads
 * the pairs, then indexes them by the first word of the label; apply walks a text word by word,
 * looks each word up in that index and tries the labels filed under it. load must therefore
 * succeed before apply can replace anything. Both lower the case in the same way, so labels and
 * text can be compared byte by byte.
 */
#include "import/thesaurus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "import/source.h"
#include "import/text.h"
#include "platform/formats/thesaurus_format.h"

namespace hl::import {

namespace {

// Bytes of 0x80 and above count as letters, so a multi-byte character is not split and an accented
// word stays whole.
bool word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}

// Works byte by byte and keeps the length, so a position in the result is the same position in the
// input; apply relies on this.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string cleaned(std::string_view s, bool keep_accents) {
  std::string out;
  clean_text(s, &out);
  return keep_accents ? out : fold_to_ascii(out);
}

}  // namespace

bool Thesaurus::load(StoreEnv& env, const std::filesystem::path& path, const std::function<bool()>& stop, bool keep_accents, std::string* error) {
  std::unique_ptr<TextSource> source = TextSource::open(env, path, stop);
  if (!source) {
    *error = std::strerror(errno);
    return false;
  }
  std::string_view line;
  bool header = true;
  while (source->next_line(&line)) {
    if (header) {
      header = false;
      if (!thesaurus_format::is_header(line)) {
        *error = "line 1: the header must be 'label<TAB>replace by'";
        return false;
      }
      continue;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    std::string_view label, replacement;
    if (!thesaurus_format::split_pair(line, &label, &replacement)) {
      *error = "line " + std::to_string(source->line_number()) + ": no tab between label and replacement";
      return false;
    }
    Pair pair{lower(cleaned(label, keep_accents)), cleaned(replacement, keep_accents)};
    if (pair.label.empty()) continue;
    pairs_.push_back(std::move(pair));
  }
  // The loop ends both at the end of the file and on a failed read; this check keeps a partly read
  // thesaurus from being accepted.
  if (!source->read_error().empty()) {
    *error = source->read_error();
    return false;
  }
  if (header) {
    *error = "the file is empty";
    return false;
  }
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const std::string& label = pairs_[i].label;
    size_t end = 0;
    while (end < label.size() && word_char(label[end])) ++end;
    by_first_word_[label.substr(0, end)].push_back(i);
  }
  for (auto& [word, list] : by_first_word_) {
    // apply takes the first label that fits, so the longest has to come first. The sort is stable,
    // so of two equal labels the one earlier in the file counts.
    std::stable_sort(list.begin(), list.end(),
                     [&](size_t a, size_t b) { return pairs_[a].label.size() > pairs_[b].label.size(); });
  }
  return true;
}

std::string Thesaurus::apply(std::string_view text) const {
  const std::string low = lower(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!word_char(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    size_t end = i;
    while (end < text.size() && word_char(text[end])) ++end;
    const auto found = by_first_word_.find(low.substr(i, end - i));
    bool replaced = false;
    if (found != by_first_word_.end()) {
      for (size_t index : found->second) {
        const Pair& p = pairs_[index];
        const size_t stop = i + p.label.size();
        // The match must end where a word ends. With the labels `neural network` and `neural`, the
        // text `Neural networks` fails the first at its `s` and takes the second. The comparison
        // with text.size() comes first to keep text[stop] in range.
        if (low.compare(i, p.label.size(), p.label) == 0 && (stop == text.size() || !word_char(text[stop]))) {
          out.append(p.replacement);
          // Goes on behind the label, so a replacement is not itself replaced: with a → b and b →
          // c, `a` gives `b`.
          i = stop;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) {
      out.append(text.substr(i, end - i));
      i = end;
    }
  }
  std::string result;
  clean_text(out, &result);  // a deleted term leaves no double space
  return result;
}

}  // namespace hl::import
