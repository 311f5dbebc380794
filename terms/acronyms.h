// Acronyms as titles introduce them: "Bluetooth Low Energy (BLE)", where the capitals of a
// word of its own spell the initials of the words just before it (hyphenated parts each
// give one: "Long Short-Term Memory (LSTM)").
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terms/title_words.h"

namespace hl {

struct AcronymPair {
  int acronym = 0;     ///< the term of the acronym
  int expansion = 0;   ///< the term it stands for
  uint32_t titles = 0; ///< titles that write the two together
};

class AcronymCounts {
 public:
  void add(int acronym, int expansion, uint32_t title);
  /// For each acronym the expansion of most titles, in the order of the acronyms' terms.
  std::vector<AcronymPair> pairs() const;

 private:
  struct Count {
    uint32_t titles = 0;
    uint32_t last_title = UINT32_MAX;
  };
  std::unordered_map<uint64_t, Count> counts_;  // acronym << 32 | expansion
};

/// The letters of an acronym as written ("BLE", "BLEs", "IoT" is none), lower case, or
/// empty.
std::string acronym_letters(std::string_view word);

/// Finds the acronyms of one title, words[begin..end) (word ids as written, kBoundary
/// between phrases), and counts them; term_at(at, n) is the term of words[at..at+n) or -1.
void find_acronyms(const Vocabulary& vocabulary, const std::vector<uint32_t>& words, uint32_t begin,
                   uint32_t end, uint32_t title, const std::function<int64_t(uint32_t, int)>& term_at,
                   AcronymCounts& counts);

}  // namespace hl
