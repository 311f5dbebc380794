#include "matrix/pattern_counter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>

namespace hl {

namespace {
constexpr int32_t kNone = -1;
constexpr int32_t kRoot = 0;

// The states of the trie of `patterns`: the root and one per distinct non-empty prefix,
// counted on the sorted patterns without building anything.
uint64_t trie_states(std::vector<std::string> patterns) {
  std::sort(patterns.begin(), patterns.end());
  uint64_t states = 1;
  const std::string* previous = nullptr;
  for (const std::string& p : patterns) {
    size_t shared = 0;
    if (previous) {
      const size_t most = std::min(p.size(), previous->size());
      while (shared < most && p[shared] == (*previous)[shared]) ++shared;
    }
    states += p.size() - shared;
    previous = &p;
  }
  return states;
}
}  // namespace

PatternCounter::PatternCounter(const std::vector<std::string>& patterns)
    : pattern_count_(static_cast<int>(patterns.size())) {
  // Byte classes: one per byte that occurs in a pattern, class 0 for all the others.
  for (const std::string& p : patterns) {
    for (unsigned char b : p) {
      if (byte_class_[b] == 0) byte_class_[b] = static_cast<uint16_t>(classes_++);
    }
  }
  const size_t width = static_cast<size_t>(classes_);
  // A scan entry holds the start of a state's row times two in 32 bits.
  if ((trie_states(patterns) - 1) * width > (uint64_t{UINT32_MAX} >> 1))
    throw std::length_error("too many pattern bytes for the counter");

  // The trie, in the dense table; kNone marks a missing edge until the failure pass.
  std::vector<int32_t> delta_(width, kNone);  // state * width + class -> state
  std::vector<int32_t> end_state(patterns.size(), kNone);
  for (size_t i = 0; i < patterns.size(); ++i) {
    if (patterns[i].empty()) continue;
    int32_t s = kRoot;
    for (unsigned char b : patterns[i]) {
      size_t edge = static_cast<size_t>(s) * width + byte_class_[b];
      if (delta_[edge] == kNone) {
        int32_t fresh = static_cast<int32_t>(delta_.size() / width);
        delta_.resize(delta_.size() + width, kNone);
        delta_[edge] = fresh;
      }
      s = delta_[edge];
    }
    end_state[i] = s;
  }
  const size_t states = delta_.size() / width;
  terminal_.assign(states, false);
  for (int32_t s : end_state) {
    if (s != kNone) terminal_[static_cast<size_t>(s)] = true;
  }

  // Breadth first: failure links turn the trie into a complete transition table, and the
  // dictionary link of a state is its nearest proper suffix state that ends a pattern.
  std::vector<int32_t> fail(states, kRoot);
  dict_link_.assign(states, kNone);
  std::deque<int32_t> queue;
  for (size_t c = 0; c < width; ++c) {
    int32_t& to = delta_[c];
    if (to == kNone) {
      to = kRoot;
    } else {
      queue.push_back(to);
    }
  }
  while (!queue.empty()) {
    const int32_t u = queue.front();
    queue.pop_front();
    const size_t row = static_cast<size_t>(u) * width;
    const size_t fail_row = static_cast<size_t>(fail[static_cast<size_t>(u)]) * width;
    for (size_t c = 0; c < width; ++c) {
      const int32_t v = delta_[row + c];
      if (v == kNone) {
        delta_[row + c] = delta_[fail_row + c];
        continue;
      }
      const int32_t f = delta_[fail_row + c];
      fail[static_cast<size_t>(v)] = f;
      dict_link_[static_cast<size_t>(v)] =
          terminal_[static_cast<size_t>(f)] ? f : dict_link_[static_cast<size_t>(f)];
      queue.push_back(v);
    }
  }

  // The patterns of each state, grouped by state (equal patterns share one).
  out_begin_.assign(states + 1, 0);
  for (int32_t s : end_state) {
    if (s != kNone) ++out_begin_[static_cast<size_t>(s) + 1];
  }
  for (size_t s = 0; s < states; ++s) out_begin_[s + 1] += out_begin_[s];
  out_ids_.assign(static_cast<size_t>(out_begin_[states]), 0);
  std::vector<int32_t> fill(out_begin_.begin(), out_begin_.end() - 1);
  for (size_t i = 0; i < end_state.size(); ++i) {
    if (end_state[i] == kNone) continue;
    out_ids_[static_cast<size_t>(fill[static_cast<size_t>(end_state[i])]++)] =
        static_cast<int>(i);
  }

  std::vector<uint32_t> scan(delta_.size());
  for (size_t e = 0; e < delta_.size(); ++e) {
    const size_t to = static_cast<size_t>(delta_[e]);
    const bool has_output = terminal_[to] || dict_link_[to] != kNone;
    scan[e] = static_cast<uint32_t>(to * width) << 1 | (has_output ? 1u : 0u);
  }
  scan_ = std::make_shared<const std::vector<uint32_t>>(std::move(scan));
  for (Lane& lane : lanes_) {
    lane.state_hits.assign(states, 0);
    lane.counts.assign(patterns.size(), 0);
  }
}

void PatternCounter::add_outputs(Lane& lane, int32_t state, uint32_t times) const {
  int32_t x = terminal_[static_cast<size_t>(state)] ? state
                                                      : dict_link_[static_cast<size_t>(state)];
  for (; x != kNone; x = dict_link_[static_cast<size_t>(x)]) {
    uint32_t& hits = lane.state_hits[static_cast<size_t>(x)];
    if (hits == 0) lane.hit_states.push_back(x);
    hits += times;
  }
}

namespace {
// The length of `text` without its trailing spaces, eight bytes at a time.
size_t body_length(std::string_view text) {
  const char* data = text.data();
  size_t body = text.size();
  constexpr uint64_t kEightSpaces = 0x2020202020202020ULL;
  for (uint64_t word; body >= 8; body -= 8) {
    std::memcpy(&word, data + body - 8, 8);
    if (word != kEightSpaces) break;
  }
  while (body > 0 && data[body - 1] == ' ') --body;
  return body;
}
}  // namespace

void PatternCounter::count_each(const std::string_view* texts, int n) {
  n = std::min(n, kLanes);
  if (n <= 0) return;
  const uint32_t* scan = scan_->data();
  const uint32_t classes = static_cast<uint32_t>(classes_);
  uint32_t row[kLanes] = {};  // start of each text's current state row
  size_t body[kLanes] = {};
  size_t common = SIZE_MAX;
  for (int l = 0; l < n; ++l) {
    Lane& lane = lanes_[l];
    for (int32_t s : lane.hit_states) lane.state_hits[static_cast<size_t>(s)] = 0;
    lane.hit_states.clear();
    for (int p : lane.hits) lane.counts[static_cast<size_t>(p)] = 0;
    lane.hits.clear();
    body[l] = body_length(texts[l]);
    common = std::min(common, body[l]);
  }
  auto step = [&](int l, char byte) {
    const uint32_t entry = scan[row[l] + byte_class_[static_cast<unsigned char>(byte)]];
    row[l] = entry >> 1;
    if (entry & 1u) add_outputs(lanes_[l], static_cast<int32_t>(row[l] / classes), 1);
  };
  // One lookup per byte; the texts advance side by side as far as all of them reach.
  for (size_t i = 0; i < common; ++i) {
    for (int l = 0; l < n; ++l) step(l, texts[l][i]);
  }
  for (int l = 0; l < n; ++l) {
    for (size_t i = common; i < body[l]; ++i) step(l, texts[l][i]);
    finish(lanes_[l], row[l], texts[l].size() - body[l]);
  }
}

void PatternCounter::finish(Lane& lane, uint32_t row, size_t trailing_spaces) const {
  // The run of trailing spaces (a padded field): once a space leads a state back to
  // itself, every further space gives the same outputs, so they are added at once.
  const uint32_t classes = static_cast<uint32_t>(classes_);
  const uint32_t space = byte_class_[static_cast<unsigned char>(' ')];
  for (size_t left = trailing_spaces; left > 0; --left) {
    const uint32_t entry = (*scan_)[row + space];
    const bool same = (entry >> 1) == row;
    row = entry >> 1;
    if (entry & 1u) {
      add_outputs(lane, static_cast<int32_t>(row / classes),
                  same ? static_cast<uint32_t>(left) : 1);
    }
    if (same) break;
  }

  for (int32_t x : lane.hit_states) {
    const uint32_t n = lane.state_hits[static_cast<size_t>(x)];
    for (int32_t k = out_begin_[static_cast<size_t>(x)];
         k < out_begin_[static_cast<size_t>(x) + 1]; ++k) {
      const int p = out_ids_[static_cast<size_t>(k)];
      lane.counts[static_cast<size_t>(p)] = n;
      lane.hits.push_back(p);
    }
  }
}

void PatternCounter::append_hits(int lane, int limit, std::vector<Occurrence>& out) const {
  const size_t begin = out.size();
  const Lane& l = lanes_[lane];
  for (int p : l.hits)
    if (p < limit) out.push_back(Occurrence{static_cast<uint16_t>(p), static_cast<uint16_t>(l.counts[size_t(p)])});
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end(),
            [](const Occurrence& a, const Occurrence& b) { return a.word < b.word; });
}

}  // namespace hl
