// The words no term may begin or end with (a built-in English list and the words that
// head titles without naming a subject), and the stop words of a user's file, which are
// whole terms to leave out rather than words that end a phrase.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/store/store_env.h"

namespace hl {

/// A word as the stop lists compare it: lower case, every kind of apostrophe removed
/// ("Don’t", "don't" and "dont" are one).
std::string stop_key(std::string_view word);

class StopWords {
 public:
  /// The built-in list.
  StopWords();

  /// Adds the lines of a file, one stop word or phrase a line, to the user's stop words;
  /// false when it cannot be read (through `env`) or a signal came.
  bool add_file(StoreEnv& env, const std::filesystem::path& path);
  /// Adds a word to the list of words that end a phrase.
  void add(std::string_view word);
  /// Adds a word or phrase to the user's stop words.
  void add_user(std::string_view phrase);

  /// `word` (any case and apostrophe) is a word that ends a phrase.
  bool contains(std::string_view word) const;

  /// The form of a stop word in a normalised title ("los" is LO), or empty.
  const std::string& form_of(std::string_view word) const;

  /// The user's stop words as hl compares them (their words' forms in a normalised title,
  /// joined by single spaces).
  const std::unordered_set<std::string>& user_forms() const { return user_forms_; }

 private:
  std::unordered_map<std::string, std::string> by_word_;  // key -> its form in a title
  std::unordered_set<std::string> user_forms_;
};

}  // namespace hl
