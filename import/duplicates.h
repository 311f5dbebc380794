// Duplicate records. Two records are one work when their DOIs match, or, when at least one
// of them lacks a DOI, when their folded titles and years match; two different DOIs stay
// two works. Each line costs 16 bytes until the end (the two hashes), kept in blocks of a
// fixed size; at the end 8 bytes more a line find the copies. Only the lines that have
// copies are measured then, so their lengths are not kept meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace hl::import {

/// A 64-bit hash of a record's identity: its DOI (normalised) when `doi` is not empty, else
/// its title key and year; 0 when it has neither.
uint64_t identity_hash(std::string_view doi, std::string_view title_key, std::string_view year);

class Duplicates {
 public:
  /// The lengths (in bytes) of the given lines, which come in increasing order.
  using Lengths = std::function<std::vector<uint32_t>(const std::vector<uint32_t>& lines)>;

  /// The next line (from 0): the hash of its DOI and that of its title and year (either 0:
  /// none).
  void add(uint64_t doi, uint64_t title);
  /// For each line, the line that stays in its place: itself, or the richer copy of the same
  /// work (the longest text, then one with a DOI, then the first). Frees what add() kept.
  std::vector<uint32_t> resolve(const Lengths& lengths);

 private:
  struct Entry {
    uint64_t doi, title;
  };
  static constexpr int kBlockBits = 16;
  static constexpr uint32_t kBlock = uint32_t{1} << kBlockBits;
  const Entry& entry(uint32_t line) const { return blocks_[line >> kBlockBits][line & (kBlock - 1)]; }
  std::vector<std::vector<Entry>> blocks_;
  uint32_t lines_ = 0;
};

}  // namespace hl::import
