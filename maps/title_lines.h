// text.txt (and years.txt) read line by line through the store's file access, for what the
// maps tell about the titles. A line ends at LF; a CR before it is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/store/table.h"
#include "prep/title_reader.h"

namespace hl {

/// As much of a title line as the counting reads.
inline constexpr size_t kTitleLineBytes = 999;

/// The titles as the run read them: its own copy of text.txt (t.txt, line ends made
/// plain) where it stands in the store's directory, else text.txt itself; empty when
/// neither does.
std::string_view titles_file(const Store& store);
/// How the reader takes the line ends of `file`, one that titles_file gave.
TitleReader::Source title_source(std::string_view file);

/// Calls `each(line_number, line)` for every line of `file` in the store's directory,
/// numbered from 1, with the first `max_bytes` bytes of the line; a last line without LF
/// counts. Errors go to the store's host.
void for_each_line(Store& store, std::string_view file,
                   const std::function<void(int64_t, std::string_view)>& each,
                   size_t max_bytes = kTitleLineBytes);

}  // namespace hl
