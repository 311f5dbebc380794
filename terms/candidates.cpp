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

uint32_t key_word(const TermKey& key, int i) {
  const uint64_t half = i < 3 ? key.a : key.b;
  return static_cast<uint32_t>(((half >> (kBits * (i % 3))) & kFieldMask) - 1);
}

int key_length(const TermKey& key) {
  int n = 0;
  while (n < kMaxTermWords && (((n < 3 ? key.a : key.b) >> (kBits * (n % 3))) & kFieldMask) != 0) ++n;
  return n;
}

TermKey sub_key(const TermKey& key, int i, int n) {
  TermKey out;
  for (int j = 0; j < n; ++j) {
    uint64_t field = uint64_t{key_word(key, i + j)} + 1;
    (j < 3 ? out.a : out.b) |= field << (kBits * (j % 3));
  }
  return out;
}

CandidateTable::CandidateTable() : slots_(1 << 16, 0), mask_((1 << 16) - 1) {}

int64_t CandidateTable::find(const TermKey& key) const {
  for (uint64_t s = hash_key(key) & mask_;; s = (s + 1) & mask_) {
    const uint32_t e = slots_[s];
    if (e == 0) return -1;
    if (entries_[e - 1].key == key) return e - 1;
  }
}

void CandidateTable::add(const TermKey& key, uint32_t title) {
  uint64_t s = hash_key(key) & mask_;
  for (;; s = (s + 1) & mask_) {
    const uint32_t e = slots_[s];
    if (e == 0) break;
    Candidate& c = entries_[e - 1];
    if (c.key == key) {
      ++c.occurrences;
      if (c.last_title != title) {
        ++c.titles;
        c.last_title = title;
      }
      return;
    }
  }
  if (entries_.size() >= UINT32_MAX - 1) throw std::length_error("too many candidate terms");
  entries_.push_back({key, 1, 1, title});
  slots_[s] = static_cast<uint32_t>(entries_.size());
  if (entries_.size() * 4 > slots_.size() * 3) grow();
}

void CandidateTable::grow() {
  std::vector<uint32_t> slots(slots_.size() * 2, 0);
  const uint64_t mask = slots.size() - 1;
  for (uint32_t e = 0; e < entries_.size(); ++e) {
    uint64_t s = hash_key(entries_[e].key) & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = e + 1;
  }
  slots_ = std::move(slots);
  mask_ = mask;
}

void count_title_terms(const std::vector<TitleWord>& words, int max_words, uint32_t title,
                       CandidateTable& table) {
  for_each_term(words, max_words, [&](int i, int n) { table.add(make_key(&words[i], n), title); });
}

}  // namespace hl
