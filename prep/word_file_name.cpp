/*
 * Turns the typed answer into a file name by text rules alone; nothing is looked up on disk.
 */
#include "prep/word_file_name.h"

#include "values/text.h"

namespace hl {

std::string answer_or_default(std::string_view answer) {
  const std::string_view trimmed = trim(answer);
  // Where char is signed, bytes from 128 up would be negative and count as below 32 without the
  // cast.
  if (trimmed.empty() || static_cast<unsigned char>(trimmed.front()) < 32) {
    return std::string(kDefaultAnswer);
  }
  return std::string(answer);
}

std::string word_file_name(std::string_view answer) {
  std::size_t dot = answer.find('.');
  if (dot == std::string_view::npos) return std::string(answer) + ".txt";
  return std::string(answer.substr(0, dot + 1)) + "txt";
}

}  // namespace hl
