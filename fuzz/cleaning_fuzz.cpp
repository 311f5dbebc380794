// The word cleaning, the title normalisation and the counting on arbitrary lines: the
// first byte says how many lines are words, the rest are titles. The counts of the
// automaton must equal those of a plain search at every position.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "matrix/pattern_counter.h"
#include "platform/store/catalogue.h"
#include "prep/cleaning.h"
#include "values/text.h"

namespace {

constexpr size_t kTitleWidth = hl::catalogue::kTitleWidth;

// Counts overlapping matches, as the search resumes one character after each hit: " a " occurs
// twice in " a a ", at 0 and 2, sharing the middle blank.
uint32_t plain_count(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  uint32_t n = 0;
  for (size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, at + 1))
    ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // 0 to 15 lines: a first byte of 35 makes the first three lines words. A word that cleaning
  // rejects still uses up its line.
  const size_t word_lines = data[0] % 16;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> patterns;
  std::vector<std::string> titles;
  for (size_t line = 0; !rest.empty(); ++line) {
    const size_t end = rest.find('\n');
    const std::string_view text = rest.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0 and the loop would never end.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line < word_lines) {
      std::optional<std::string> word = hl::clean_word(text);
      if (!word) continue;
      if (word->size() != 40) __builtin_trap();
      // The blanks on both sides let a pattern match whole words only; the padding of the 40
      // characters has to go first.
      patterns.push_back(" " + std::string(hl::trim(*word)) + " ");
    } else {
      std::string title = hl::normalise_title(text.substr(0, kTitleWidth));
      if (title.size() > kTitleWidth) __builtin_trap();
      titles.push_back(std::move(title));
    }
  }
  hl::PatternCounter counter(patterns);
  for (size_t first = 0; first < titles.size(); first += hl::PatternCounter::kLanes) {
    std::string_view batch[hl::PatternCounter::kLanes];
    const int n = int(std::min<size_t>(hl::PatternCounter::kLanes, titles.size() - first));
    // The views point into titles, which must not change while the batch is in use.
    for (int i = 0; i < n; ++i) batch[i] = titles[first + size_t(i)];
    counter.count_each(batch, n);
    for (int i = 0; i < n; ++i) {
      size_t hits = 0;
      for (size_t p = 0; p < patterns.size(); ++p) {
        const uint32_t want = plain_count(batch[i], patterns[p]);
        if (counter.counts(i)[p] != want) __builtin_trap();
        // Counts the patterns that occur, not their occurrences: one found three times adds 1, and
        // a word listed twice adds 1 for each listing.
        hits += want != 0;
      }
      if (counter.hits(i).size() != hits) __builtin_trap();
    }
  }
  return 0;
}
