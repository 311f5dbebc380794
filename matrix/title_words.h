// The words of the map as hl's own matching finds them in text.txt, one title line at a
// time: how often each word stands in the line, and the form it is written in there.
//
// A title is normalised and searched exactly as the counting stage does it, so a word is
// found in a line just where that stage counts it. Its written form is the run of the line's
// own words that normalise to it, without the punctuation around the run.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/store/occurrence_list.h"

namespace hl {

class PatternCounter;

class TitleWords {
 public:
  /// `words` as stored in words.dbf (WORD, trailing spaces removed).
  explicit TitleWords(const std::vector<std::string>& words);
  /// Only for noting the forms of words found elsewhere: no match().
  enum FormsOnly { kFormsOnly };
  TitleWords(const std::vector<std::string>& words, FormsOnly);
  ~TitleWords();
  TitleWords(const TitleWords&) = delete;
  TitleWords& operator=(const TitleWords&) = delete;

  /// Matches one line of text.txt; afterwards hits() lists (word, count) for every word the
  /// line holds, in word order.
  void match(std::string_view line);
  const std::vector<Occurrence>& hits() const { return hits_; }

  /// Also notes the written forms of the words the last match() found.
  void note_forms(std::string_view line) { note_forms(line, hits_); }
  /// The same for the words `hits` that the line holds.
  void note_forms(std::string_view line, std::span<const Occurrence> hits);
  /// Adds the forms noted by `later`, as if its lines had been noted here after these,
  /// and clears them there.
  void take_forms(TitleWords& later);
  /// The bytes of a line whose forms are noted (the title width unless set).
  void set_width(size_t width) { width_ = width; }
  /// Per word, the spelling most often written, case aside (the first seen of equally
  /// frequent ones), in the case most often written inside titles that are not in title
  /// case; without such titles in its commonest case, lower case for a capital first letter
  /// only. Empty for a word never found.
  std::vector<std::string> most_frequent_forms() const;

 private:
  std::unique_ptr<PatternCounter> counter_;
  std::vector<std::vector<std::string>> word_tokens_;  // per word, its words as stored
  std::vector<Occurrence> hits_;
  size_t width_;
  struct Form {
    std::string text;
    uint32_t count;     // times written so
    uint32_t evidence;  // of them, where the case tells something (not in title case, not first)
  };
  std::vector<std::vector<Form>> forms_;
};

}  // namespace hl
