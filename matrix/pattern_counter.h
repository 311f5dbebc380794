// Counts many byte patterns in a text in one pass (an Aho-Corasick automaton).
//
// The count of a pattern is the number of positions of the text at which it begins, so
// overlapping occurrences and occurrences of a pattern inside another all count. A text
// costs one table lookup per byte plus one step per hit, whatever the number of patterns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/occurrence_list.h"

namespace hl {

class PatternCounter {
 public:
  /// Builds the automaton. Empty patterns never count; equal patterns count alike.
  /// Throws std::length_error when the patterns have more distinct prefixes than its
  /// 32-bit transition table can address (about 2^31 over the number of distinct bytes).
  explicit PatternCounter(const std::vector<std::string>& patterns);

  int pattern_count() const { return pattern_count_; }

  /// Counts every pattern in `text`. Afterwards counts()[i] is the count of pattern i,
  /// and hits() lists, in no particular order, the patterns whose count is not zero;
  /// the counts of the previous text are cleared first (only those that were set).
  void count(std::string_view text) { count_each(&text, 1); }

  /// How many texts count_each() takes at once.
  static constexpr int kLanes = 4;
  /// Counts texts[0..n) (n at most kLanes) as count() does, text i into lane i: the scans
  /// of the texts interleave, so the table lookups of one wait less for those of another.
  void count_each(const std::string_view* texts, int n);

  const std::vector<uint32_t>& counts(int lane = 0) const { return lanes_[lane].counts; }
  const std::vector<int>& hits(int lane = 0) const { return lanes_[lane].hits; }
  /// Appends the hits of `lane` below `limit` to `out` as (pattern, count), in pattern order.
  void append_hits(int lane, int limit, std::vector<Occurrence>& out) const;

 private:
  struct Lane {
    std::vector<uint32_t> state_hits;  // per state, for the current text
    std::vector<int32_t> hit_states;   // states with a non-zero state_hits
    std::vector<uint32_t> counts;      // per pattern
    std::vector<int> hits;             // patterns with a non-zero count
  };

  // Adds the outputs of `state` (its own patterns and those of its dictionary suffixes)
  // `times` times over.
  void add_outputs(Lane& lane, int32_t state, uint32_t times) const;
  // The trailing run of spaces from `row` on, then the counts per pattern.
  void finish(Lane& lane, uint32_t row, size_t trailing_spaces) const;

  int pattern_count_ = 0;
  int classes_ = 1;                  // byte classes; class 0 holds every unused byte
  uint16_t byte_class_[256] = {};
  // The transitions, one row of classes_ entries per state, each entry the start of the
  // target's row times two, plus one when the target has outputs: one lookup per byte.
  // Shared by copies: a copy counts with the same table, with lanes of its own.
  std::shared_ptr<const std::vector<uint32_t>> scan_;
  std::vector<int32_t> dict_link_;   // nearest proper suffix state that ends a pattern, or -1
  std::vector<bool> terminal_;       // the state ends at least one pattern
  std::vector<int32_t> out_begin_;   // patterns ending at state s: out_ids_[out_begin_[s]..out_begin_[s+1])
  std::vector<int> out_ids_;

  Lane lanes_[kLanes];
};

}  // namespace hl
