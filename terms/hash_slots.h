// An open-addressing table from 64-bit hashes to 32-bit values, for the maps of millions of
// entries that `hl terms` keeps: one probe sequence in one array, no node per entry.
// Equal hashes are told apart by the caller's test, so the table itself stores no keys.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace hl {

class HashSlots {
 public:
  HashSlots() : slots_(1024) {}

  /// The value of the entry whose hash is `hash` and for whose value same(value) holds,
  /// or a new entry of value 0; second is true when it is new. The pointer holds until
  /// the next call.
  template <class Same>
  std::pair<uint32_t*, bool> emplace(uint64_t hash, Same same) {
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    const uint64_t mask = slots_.size() - 1;
    for (uint64_t s = hash & mask;; s = (s + 1) & mask) {
      Slot& slot = slots_[s];
      if (!slot.used) {
        slot = {hash, 0, true};
        ++size_;
        return {&slot.value, true};
      }
      if (slot.hash == hash && same(slot.value)) return {&slot.value, false};
    }
  }

  size_t size() const { return size_; }

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t value = 0;
    bool used = false;
  };

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const uint64_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.used) continue;
      uint64_t s = slot.hash & mask;
      while (slots_[s].used) s = (s + 1) & mask;
      slots_[s] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

/// A 64-bit hash of bytes (FNV-1a, then mixed), the same on every platform.
inline uint64_t hash_bytes(const char* data, size_t size, uint64_t seed = 0) {
  uint64_t h = 0xCBF29CE484222325ULL ^ seed;
  for (size_t i = 0; i < size; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 0x100000001B3ULL;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  return h;
}

}  // namespace hl
