// Keys as the console sees them, and where they come from.
#pragma once

#include <optional>

namespace hl {

struct Key {
  enum class Kind {
    kChar,  ///< a byte 32..255 in `ch`
    kEnter,
    kBackspace,
    kEsc,
    kLeft,
    kRight,
    kUp,
    kDown,
    kPgUp,
    kPgDn,
    kTab,
    kShiftTab,
    kCtrlW,
    kCtrlHome,
    kCancel,  ///< Alt-C or Ctrl-C (Ctrl-Break)
    kOther,   ///< any other key or control byte
    kResize,  ///< no key: the terminal changed its size while a key was awaited
  };
  Kind kind = Kind::kOther;
  unsigned char ch = 0;

  static Key character(unsigned char c) { return Key{Kind::kChar, c}; }
  static Key of(Kind k) { return Key{k, 0}; }
  friend bool operator==(const Key&, const Key&) = default;
};

/// A source of keys: the terminal, a pipe, or a script in tests.
class KeySource {
 public:
  virtual ~KeySource() = default;
  /// Waits for the next key; nullopt when the input has ended.
  virtual std::optional<Key> read_key() = 0;
  /// Without waiting: true when the cancel key is pending (other keys stay queued).
  virtual bool cancel_pending() = 0;
};

}  // namespace hl
