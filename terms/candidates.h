// The candidate terms: every sequence of 1 to max_words words inside a phrase of a title,
// keyed by the forms of its words, counted once per title that holds it.
#pragma once

#include <cstdint>
#include <vector>

#include "terms/title_words.h"

namespace hl {

inline constexpr int kMaxTermWords = 6;

/// Up to six word forms of 21 bits each (form id + 1; 0 where there is no word).
struct TermKey {
  uint64_t a = 0;
  uint64_t b = 0;
  bool operator==(const TermKey&) const = default;
};

/// The key of words[0..n); throws std::length_error for a form id of 21 bits or more.
TermKey make_key(const TitleWord* words, int n);
int key_length(const TermKey& key);
/// The form id of word i.
uint32_t key_word(const TermKey& key, int i);
/// The key of words i..i+n of `key`.
TermKey sub_key(const TermKey& key, int i, int n);

struct Candidate {
  TermKey key;
  uint32_t titles = 0;       ///< titles that hold it (binary counting)
  uint32_t occurrences = 0;  ///< all its occurrences
  uint32_t last_title = UINT32_MAX;
  uint32_t index = UINT32_MAX;  ///< in the order they were added; UINT32_MAX: an empty slot
};

/// An open-addressing table of candidates, the entries in the slots themselves (one
/// memory access a lookup); each keeps the index it was added with.
class CandidateTable {
 public:
  CandidateTable();
  /// The index of `key`, or -1.
  int64_t find(const TermKey& key) const;
  /// One occurrence of `key` in title `title` (titles come in increasing order); returns
  /// its index.
  uint32_t add(const TermKey& key, uint32_t title);
  /// Asks the processor for the slot of `key` ahead of add().
  void prefetch(const TermKey& key) const;
  size_t size() const { return size_; }
  /// The candidates by index.
  std::vector<Candidate> entries() const;

 private:
  void grow();
  std::vector<Candidate> slots_;
  uint64_t mask_ = 0;
  size_t size_ = 0;
};

/// Calls f(first, n) for every sequence words[first..first+n) of 1 to max_words words
/// that stands inside one phrase; with max_words 0 (keyword lists) for every whole phrase
/// of at most kMaxTermWords words.
template <class F>
void for_each_term(const std::vector<TitleWord>& words, int max_words, F&& f) {
  const int size = static_cast<int>(words.size());
  if (max_words == 0) {
    for (int i = 0; i < size;) {
      int n = 0;
      while (i + n < size && words[i + n].form != kBoundary) ++n;
      if (n > 0 && n <= kMaxTermWords) f(i, n);
      i += n + 1;
    }
    return;
  }
  for (int i = 0; i < size; ++i) {
    for (int n = 1; n <= max_words && i + n <= size && words[i + n - 1].form != kBoundary; ++n) {
      f(i, n);
    }
  }
}

/// Counts the candidates of one title; appends their indices, in the order of
/// for_each_term, to `found` when it is given.
void count_title_terms(const std::vector<TitleWord>& words, int max_words, uint32_t title,
                       CandidateTable& table, std::vector<uint32_t>* found = nullptr);

}  // namespace hl
