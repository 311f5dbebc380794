// The rules that turn the answer at the file-name prompt into the name of the word file.
#pragma once

#include <string>
#include <string_view>

namespace hl {

/// The answer used when the user typed nothing of use.
inline constexpr std::string_view kDefaultAnswer = "words";

/// "words" when `answer` without its trailing spaces is empty or begins with a byte
/// below 32; otherwise `answer` unchanged.
std::string answer_or_default(std::string_view answer);

/// The answer up to and including its first "." followed by "txt", or the answer followed
/// by ".txt" when it has no ".". Spaces and letter case stay as typed.
std::string word_file_name(std::string_view answer);

}  // namespace hl
