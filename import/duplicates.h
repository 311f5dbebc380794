// Duplicate records: the same DOI, or without DOIs the same folded title and year. Each
// line costs 12 bytes until the end. They are kept in blocks of a fixed size, each sorted
// as it fills (while the reader thread parses on), and merged at the end to find the
// copies; only the lines that have copies are measured then, so their lengths are not
// kept meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace hl::import {

/// A 64-bit hash of a record's identity: its DOI (normalised) when it has one, else its
/// title key and year; 0 when it has neither.
uint64_t identity_hash(std::string_view doi, std::string_view title_key, std::string_view year);

class Duplicates {
 public:
  /// The lengths (in characters) of the given lines, which come in increasing order.
  using Lengths = std::function<std::vector<uint32_t>(const std::vector<uint32_t>& lines)>;

  /// Line `line` (from 0) has identity `hash` (0: none, never a duplicate).
  void add(uint64_t hash, uint32_t line);
  /// One flag a line of `lines`: true for the copies to drop, so that of each identity the
  /// longest text stays (the first of equal ones). Frees what add() kept.
  std::vector<bool> resolve(uint32_t lines, const Lengths& lengths);

 private:
  struct Entry {
    uint32_t hash_high, hash_low, line;
    uint64_t hash() const { return uint64_t(hash_high) << 32 | hash_low; }
  };
  static_assert(sizeof(Entry) == 12);
  static constexpr size_t kBlock = size_t{1} << 16;
  std::vector<std::vector<Entry>> blocks_;  // each sorted but the last
};

}  // namespace hl::import
