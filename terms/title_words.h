// The words of a title as candidates see them: split at white space, punctuation at a
// word's edges ends a phrase, and stop words, words of digits and words that vanish in a
// normalised title ("s", "en") end one too. Each word carries the id of its form in a
// normalised title, so that "networks" and "network" are one word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terms/hash_slots.h"
#include "terms/stop_words.h"

namespace hl {

inline constexpr uint32_t kBoundary = UINT32_MAX;

struct TitleWord {
  std::string_view text;      ///< as written, without the punctuation at its edges
  uint32_t form = kBoundary;  ///< kBoundary: no word, a phrase ends here
  uint32_t word = kBoundary;  ///< the id of the word as written
};

/// A word as a label shows it: lower case, except a word of capitals of two letters or
/// more ("BERT"), which stays.
std::string label_word(std::string_view word);

class Vocabulary {
 public:
  /// With `keywords`, a line is a list of keywords separated by semicolons: only a
  /// semicolon ends a phrase, and stop words and digits are words of the keyword.
  explicit Vocabulary(const StopWords& stop_words, bool keywords = false)
      : stop_words_(stop_words), keywords_(keywords) {}

  /// The words of `title` in order, with a kBoundary entry wherever a phrase ends; the
  /// views point into `title`.
  void split(std::string_view title, std::vector<TitleWord>& out);

  /// The stop word that the titles write and whose form in a normalised title is `form`
  /// ("los" for LO when a title writes "los"), or nullptr.
  const std::string* written_stop_word(const std::string& form) const {
    auto it = written_stops_.find(form);
    return it == written_stops_.end() ? nullptr : &it->second;
  }
  /// A word as written.
  const std::string& written(uint32_t word) const { return words_[word].first; }

  const std::string& form(uint32_t id) const { return forms_[id]; }
  /// The form id of a word as written.
  uint32_t form_of_word(uint32_t word) const { return words_[word].second; }
  /// A word as written, as a label shows it (label_word).
  std::string label(uint32_t word) const { return label_word(words_[word].first); }
  uint32_t form_count() const { return static_cast<uint32_t>(forms_.size()); }

 private:
  // The id of the word as written, added with its form where it is new.
  uint32_t classify(std::string_view word);

  const StopWords& stop_words_;
  bool keywords_;
  std::unordered_map<std::string, std::string> written_stops_;  // form -> first stop word of it written
  HashSlots word_slots_;  // word as written -> index into words_
  std::vector<std::pair<std::string, uint32_t>> words_;  // word, its form or kBoundary
  std::unordered_map<std::string, uint32_t> form_ids_;  // form -> id
  std::vector<std::string> forms_;
};

}  // namespace hl
