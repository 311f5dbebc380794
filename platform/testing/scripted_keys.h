// A KeySource for tests: a fixed list of keys, then the end of input.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>

#include "platform/console/keys.h"

namespace hl {

class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  ScriptedKeys(std::initializer_list<Key> keys) : keys_(keys) {}

  /// Appends one key per byte: '\r' and '\n' as Enter, 27 as Esc, others as characters.
  ScriptedKeys& type(std::string_view text) {
    for (unsigned char c : text) {
      if (c == '\r' || c == '\n') keys_.push_back(Key::of(Key::Kind::kEnter));
      else if (c == 27) keys_.push_back(Key::of(Key::Kind::kEsc));
      else keys_.push_back(Key::character(c));
    }
    return *this;
  }
  ScriptedKeys& press(Key::Kind kind) {
    keys_.push_back(Key::of(kind));
    return *this;
  }
  /// Makes cancel_pending() report the cancel key at the next poll.
  void cancel_while_working() { cancel_ = true; }

  std::optional<Key> read_key() override {
    if (keys_.empty()) return std::nullopt;
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool cancel_pending() override { return cancel_; }
  std::size_t remaining() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
  bool cancel_ = false;
};

}  // namespace hl
