/*
 * Chooses the stored file that holds the titles and cuts a stored file into numbered lines,
 * reading it block by block. A line that lies within one block is passed on as a view into that
 * block, while one that crosses a block's end is first gathered in a pending buffer. The view
 * handed to the callback therefore holds only during the call, and a callback that needs the text
 * later must copy it.
 */
#include "maps/title_lines.h"

#include <algorithm>
#include <string>

#include "platform/store/catalogue.h"
#include "prep/input_reader.h"

namespace hl {

namespace {
constexpr int64_t kLinesPerPoll = 4096;
// A line is kept up to one byte past what is passed on, so that a CR there still counts
// as the line's end.
void append_capped(std::string& pending, std::string_view bytes, size_t max_bytes) {
  // Bytes beyond that are dropped, so a very long line can't make the buffer grow without limit.
  if (pending.size() <= max_bytes) pending.append(bytes.substr(0, std::min(bytes.size(), max_bytes + 1 - pending.size())));
}

}  // namespace

std::string_view titles_file(const Store& store) {
  if (store.file_exists(catalogue::kTitleCopy)) return catalogue::kTitleCopy;
  if (store.file_exists(catalogue::kTitleText)) return catalogue::kTitleText;
  return {};
}

TitleReader::Source title_source(std::string_view file) {
  return file == catalogue::kTitleCopy ? TitleReader::Source::kCopy : TitleReader::Source::kText;
}

void for_each_line(Store& store, std::string_view file,
                   const std::function<void(int64_t, std::string_view)>& each, size_t max_bytes) {
  InputReader in(store.env(), store.host(), store.dir() / file, std::string(file),
                 InputReader::OnOpenError::kMayGiveUp);
  // A file that couldn't be opened gives no calls at all.
  if (!in.is_open()) return;
  std::string pending;
  int64_t number = 0;
  const auto line = [&](std::string_view text) {
    // The CR goes before the cut, so it doesn't count towards max_bytes.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    text = text.substr(0, std::min(text.size(), max_bytes));
    if (++number % kLinesPerPoll == 0) store.host().poll_cancel();
    each(number, text);
  };
  for (std::string_view block; !(block = in.next_block()).empty();) {
    for (size_t at = 0; at < block.size();) {
      const size_t lf = block.find('\n', at);
      if (lf == std::string_view::npos) {
        append_capped(pending, block.substr(at), max_bytes);
        break;
      }
      if (pending.empty()) {
        line(block.substr(at, lf - at));
      } else {
        append_capped(pending, block.substr(at, lf - at), max_bytes);
        line(pending);
        pending.clear();
      }
      at = lf + 1;
    }
  }
  // After a final LF nothing is pending, so no extra empty line is reported.
  if (!pending.empty()) line(pending);
}

}  // namespace hl
