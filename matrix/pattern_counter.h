// Counts many byte patterns in a text in one pass (an Aho-Corasick automaton).
//
// The count of a pattern is the number of positions of the text at which it begins, so
// overlapping occurrences and occurrences of a pattern inside another all count. A text
// costs one table lookup per byte plus one step per hit, whatever the number of patterns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

class PatternCounter {
 public:
  /// Builds the automaton. Empty patterns never count; equal patterns count alike.
  explicit PatternCounter(const std::vector<std::string>& patterns);

  int pattern_count() const { return static_cast<int>(counts_.size()); }

  /// Counts every pattern in `text`. Afterwards counts()[i] is the count of pattern i,
  /// and hits() lists, in no particular order, the patterns whose count is not zero;
  /// the counts of the previous text are cleared first (only those that were set).
  void count(std::string_view text);

  const std::vector<uint32_t>& counts() const { return counts_; }
  const std::vector<int>& hits() const { return hits_; }

 private:
  // Adds the outputs of `state` (its own patterns and those of its dictionary suffixes)
  // `times` times over.
  void add_outputs(int32_t state, uint32_t times);

  int classes_ = 1;                  // byte classes; class 0 holds every unused byte
  uint16_t byte_class_[256] = {};
  // The transitions, one row of classes_ entries per state, each entry the start of the
  // target's row times two, plus one when the target has outputs: one lookup per byte.
  std::vector<uint32_t> scan_;
  std::vector<int32_t> dict_link_;   // nearest proper suffix state that ends a pattern, or -1
  std::vector<bool> terminal_;       // the state ends at least one pattern
  std::vector<int32_t> out_begin_;   // patterns ending at state s: out_ids_[out_begin_[s]..out_begin_[s+1])
  std::vector<int> out_ids_;

  std::vector<uint32_t> state_hits_;  // per state, for the current text
  std::vector<int32_t> hit_states_;   // states with a non-zero state_hits_
  std::vector<uint32_t> counts_;
  std::vector<int> hits_;
};

}  // namespace hl
