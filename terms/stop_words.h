// The words no term may begin or end with: a built-in English list, the words that head
// titles without naming a subject, and those of a user's file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hl {

class StopWords {
 public:
  /// The built-in list.
  StopWords();

  /// Adds the words of a file, one or more a line, separated by white space; false when it
  /// cannot be read.
  bool add_file(const std::filesystem::path& path);
  void add(std::string_view word);

  /// `word` in lower case (A-Z only) is a stop word.
  bool contains(std::string_view lower_word) const;

  /// The stop word whose form in a title is `form`, or nullptr: "news" has the form of "new".
  const std::string* with_form(std::string_view form) const;

 private:
  std::unordered_map<std::string, std::string> by_word_;  // word -> its form in a title
  std::unordered_map<std::string, std::string> by_form_;  // form -> first word of that form
};

}  // namespace hl
