/*
 * Packs word sequences into 128-bit keys and counts them in a hash table with linear probing.
 * count_title_terms makes the keys of one title, prefetches their slots and then adds them. The
 * table numbers new keys from 0 upwards, and those indices survive growth although the slots move.
 * A title's terms must all be added before the next title's, because only the last title of each
 * entry is remembered.
 */
#include "terms/candidates.h"

#include <stdexcept>

namespace hl {

namespace {

constexpr int kBits = 21;
constexpr uint64_t kFieldMask = (uint64_t{1} << kBits) - 1;

uint64_t hash_key(const TermKey& k) {
  uint64_t x = k.a * 0x9E3779B97F4A7C15ULL ^ (k.b + 0x632BE59BD9B4E019ULL);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 29;
  return x;
}

}  // namespace

// Words 0 to 2 go into `a`, words 3 to 5 into `b`, the first in the lowest bits: forms 5, 0, 7
// become fields 6, 1, 8, so a = 6 | 1 << 21 | 8 << 42. n may not pass kMaxTermWords, or a seventh
// word would be merged into the fourth's field.
TermKey make_key(const TitleWord* words, int n) {
  TermKey key;
  for (int i = 0; i < n; ++i) {
    uint64_t field = uint64_t{words[i].form} + 1;
    if (field > kFieldMask) throw std::length_error("more than 2,097,150 distinct words");
    uint64_t& half = i < 3 ? key.a : key.b;
    half |= field << (kBits * (i % 3));
  }
  return key;
}

// An unused field holds 0 and comes back as UINT32_MAX, so i should stay below key_length(key).
uint32_t key_word(const TermKey& key, int i) {
  const uint64_t half = i < 3 ? key.a : key.b;
  return static_cast<uint32_t>(((half >> (kBits * (i % 3))) & kFieldMask) - 1);
}

int key_length(const TermKey& key) {
  int n = 0;
  while (n < kMaxTermWords && (((n < 3 ? key.a : key.b) >> (kBits * (n % 3))) & kFieldMask) != 0) ++n;
  return n;
}

// Fields are unpacked and packed again because a word can change halves: with i = 1, word 3 of
// `key` moves from `b` to field 2 of `a`. i + n may not pass key_length(key).
TermKey sub_key(const TermKey& key, int i, int n) {
  TermKey out;
  for (int j = 0; j < n; ++j) {
    uint64_t field = uint64_t{key_word(key, i + j)} + 1;
    (j < 3 ? out.a : out.b) |= field << (kBits * (j % 3));
  }
  return out;
}

// The slot count stays a power of two, so that `& mask_` can stand for the modulo.
CandidateTable::CandidateTable() : slots_(1 << 16), mask_((1 << 16) - 1) {}

void CandidateTable::prefetch(const TermKey& key) const {
  __builtin_prefetch(&slots_[hash_key(key) & mask_]);
}

// The probe ends because add() leaves at least a quarter of the slots empty.
int64_t CandidateTable::find(const TermKey& key) const {
  for (uint64_t s = hash_key(key) & mask_;; s = (s + 1) & mask_) {
    const Candidate& c = slots_[s];
    if (c.index == UINT32_MAX) return -1;
    if (c.key == key) return c.index;
  }
}

uint32_t CandidateTable::add(const TermKey& key, uint32_t title) {
  uint64_t s = hash_key(key) & mask_;
  for (;; s = (s + 1) & mask_) {
    Candidate& c = slots_[s];
    if (c.index == UINT32_MAX) break;
    if (c.key == key) {
      ++c.occurrences;
      if (c.last_title != title) {
        ++c.titles;
        c.last_title = title;
      }
      return c.index;
    }
  }
  // UINT32_MAX marks an empty slot and must not become an index; the throw comes before anything
  // is changed.
  if (size_ >= UINT32_MAX - 1) throw std::length_error("too many candidate terms");
  const uint32_t index = static_cast<uint32_t>(size_++);
  slots_[s] = {key, 1, 1, title, index};
  // With 65,536 slots the 49,153rd entry triggers the growth. It moves the slots, so the index is
  // returned, not a reference.
  if (size_ * 4 > slots_.size() * 3) grow();
  return index;
}

void CandidateTable::grow() {
  std::vector<Candidate> slots(slots_.size() * 2);
  const uint64_t mask = slots.size() - 1;
  for (const Candidate& c : slots_) {
    if (c.index == UINT32_MAX) continue;
    uint64_t s = hash_key(c.key) & mask;
    while (slots[s].index != UINT32_MAX) s = (s + 1) & mask;
    slots[s] = c;
  }
  slots_ = std::move(slots);
  mask_ = mask;
}

// Indices run from 0 to size_ - 1 without gaps, so each element of `out` is filled once.
std::vector<Candidate> CandidateTable::entries() const {
  std::vector<Candidate> out(size_);
  for (const Candidate& c : slots_) {
    if (c.index != UINT32_MAX) out[c.index] = c;
  }
  return out;
}

void count_title_terms(const std::vector<TitleWord>& words, int max_words, uint32_t title,
                       CandidateTable& table, std::vector<uint32_t>* found) {
  // All keys first, their slots fetched together: the lookups of a title then wait for
  // memory once rather than once each.
  thread_local std::vector<TermKey> keys;
  // The buffer outlives the call to reuse its memory, so the previous title's keys must go first.
  keys.clear();
  for_each_term(words, max_words, [&](int i, int n) { keys.push_back(make_key(&words[i], n)); });
  for (const TermKey& key : keys) table.prefetch(key);
  for (const TermKey& key : keys) {
    const uint32_t e = table.add(key, title);
    if (found != nullptr) found->push_back(e);
  }
}

}  // namespace hl
