// Duplicate records: the same DOI, or without DOIs the same folded title and year. Each
// line costs 16 bytes until the end, when the copies to drop are found by sorting.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace hl::import {

/// A 64-bit hash of a record's identity: its DOI (normalised) when it has one, else its
/// title key and year; 0 when it has neither.
uint64_t identity_hash(std::string_view doi, std::string_view title_key, std::string_view year);

class Duplicates {
 public:
  /// Line `line` (from 0) has identity `hash` and `length` characters of text.
  void add(uint64_t hash, uint32_t length, uint32_t line);
  /// One flag a line of `lines`: true for the copies to drop, so that of each identity the
  /// longest text stays (the first of equal ones). Frees what add() kept.
  std::vector<bool> resolve(uint32_t lines);

 private:
  struct Entry {
    uint64_t hash;
    uint32_t length;
    uint32_t line;
  };
  static_assert(sizeof(Entry) == 16);
  std::deque<Entry> entries_;
};

}  // namespace hl::import
