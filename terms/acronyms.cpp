/*
 * Looks in a title for a phrase made of a single word in capitals and matches its letters, last
 * first, against the initials of the words before it. A match becomes two term numbers, tallied
 * under one key for the pair. The tallies are then reduced to one expansion per acronym.
 */
#include "terms/acronyms.h"

#include <algorithm>
#include <map>
#include <string>

#include "terms/candidates.h"

namespace hl {

void AcronymCounts::add(int acronym, int expansion, uint32_t title) {
  Count& c = counts_[static_cast<uint64_t>(acronym) << 32 | static_cast<uint32_t>(expansion)];
  // Only the last title is remembered, so a pair repeated within a title counts once as long as
  // calls for different titles are not interleaved.
  if (c.last_title == title) return;
  c.last_title = title;
  ++c.titles;
}

std::vector<AcronymPair> AcronymCounts::pairs() const {
  std::map<int, AcronymPair> best;
  for (const auto& [key, count] : counts_) {
    const AcronymPair p{static_cast<int>(key >> 32), static_cast<int>(key & 0xFFFFFFFFu), count.titles};
    auto [it, added] = best.emplace(p.acronym, p);
    // Ties go to the lower expansion term, so the iteration order of the unordered map cannot
    // decide the result.
    if (!added && (p.titles > it->second.titles ||
                   (p.titles == it->second.titles && p.expansion < it->second.expansion))) {
      it->second = p;
    }
  }
  std::vector<AcronymPair> out;
  for (const auto& [acronym, p] : best) out.push_back(p);
  return out;
}

std::string acronym_letters(std::string_view word) {
  if (word.size() >= 3 && word.back() == 's') word.remove_suffix(1);  // "BLEs"
  if (word.size() < 2 || word.size() > 8) return {};
  std::string out;
  for (char c : word) {
    if (c < 'A' || c > 'Z') return {};
    out += static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

namespace {

// The initials of a word as written: the first letter of each of its hyphenated parts.
std::string initials(std::string_view word) {
  std::string out;
  bool start = true;
  for (char c : word) {
    if (c == '-') {
      start = true;
      continue;
    }
    if (start) {
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      start = false;
    }
  }
  return out;
}

}  // namespace

void find_acronyms(const Vocabulary& vocabulary, const std::vector<uint32_t>& words, uint32_t begin,
                   uint32_t end, uint32_t title, const std::function<int64_t(uint32_t, int)>& term_at,
                   AcronymCounts& counts) {
  for (uint32_t k = begin + 2; k < end; ++k) {
    // A phrase of its own: "(BLE)" between punctuation.
    if (words[k] == kBoundary || words[k - 1] != kBoundary) continue;
    if (k + 1 < end && words[k + 1] != kBoundary) continue;
    std::string letters = acronym_letters(vocabulary.written(words[k]));
    if (letters.empty()) continue;
    // The words before the boundary, backwards, each giving the last initials left.
    int64_t j = static_cast<int64_t>(k) - 2;
    // For LSTM, Memory takes m and leaves lst, Short-Term takes st, and Long takes l, which ends
    // the loop.
    while (!letters.empty() && j >= static_cast<int64_t>(begin) && words[j] != kBoundary) {
      const std::string first = initials(vocabulary.written(words[j]));
      // A word without initials, such as a lone hyphen, would match without using up a letter, so
      // it ends the walk too.
      if (first.empty() || first.size() > letters.size() ||
          letters.compare(letters.size() - first.size(), first.size(), first) != 0) {
        break;
      }
      letters.resize(letters.size() - first.size());
      --j;
    }
    const int n = static_cast<int>(static_cast<int64_t>(k) - 2 - j);
    // Letters left over mean that some word did not fit; a single hyphenated word spelling the
    // whole acronym has n = 1 and is refused.
    if (!letters.empty() || n < 2 || n > kMaxTermWords) continue;
    const int64_t acronym = term_at(k, 1);
    const int64_t expansion = term_at(static_cast<uint32_t>(j + 1), n);
    if (acronym >= 0 && expansion >= 0) counts.add(static_cast<int>(acronym), static_cast<int>(expansion), title);
  }
}

}  // namespace hl
