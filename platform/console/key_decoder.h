// Turns the bytes a terminal or a pipe delivers into Keys.
//
//   bytes                                  key
//   32..126, 128..255                      kChar (UTF-8 bytes one key each)
//   13, 10                                 kEnter
//   127, 8                                 kBackspace
//   9                                      kTab
//   23 (Ctrl-W)                            kCtrlW
//   3 (Ctrl-C)                             kCancel
//   other bytes 0..31                      kOther
//   ESC alone                              kEsc
//   ESC c, ESC C (Alt-C)                   kCancel
//   ESC [ A / B / C / D (any parameters)   kUp / kDown / kRight / kLeft
//   ESC O A / B / C / D                    kUp / kDown / kRight / kLeft
//   ESC [ 5 ~, ESC [ 6 ~                   kPgUp, kPgDn
//   ESC [ Z                                kShiftTab
//   ESC [ 1 ; 5 H, ESC O 5 H, ESC [ 1 ; 5 ~,
//   ESC [ 7 ; 5 ~, ESC [ 7 ^, ESC [ 1 ^    kCtrlHome
//   any other ESC [ ... or ESC O ...       kOther, consumed up to its final byte
//   a sequence of more than 64 bytes, with more than 16 parameters or a parameter
//   above 9999                             kOther, consumed up to its final byte
//   ESC then a byte that starts none of these: kEsc, then that byte decoded anew
//
// "ESC alone" means no byte follows: in a terminal none within a short time, in a pipe
// the end of the input.
#pragma once

#include <optional>

#include "platform/console/keys.h"

namespace hl {

/// Where the decoder takes its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Waits for the next byte; nullopt when the input has ended.
  virtual std::optional<unsigned char> first_byte() = 0;
  /// The next byte of an escape sequence; nullopt when none follows (a terminal waits
  /// only briefly, a pipe until its end).
  virtual std::optional<unsigned char> following_byte() = 0;
};

class KeyDecoder {
 public:
  /// Decodes the next key; nullopt when the input has ended.
  std::optional<Key> next_key(ByteSource& bytes);
  /// True when a byte read after a lone ESC waits to be decoded.
  bool has_pending() const { return pending_.has_value(); }

 private:
  std::optional<unsigned char> next_byte(ByteSource& bytes);
  Key after_escape(ByteSource& bytes);
  Key control_sequence(ByteSource& bytes);
  Key single_shift(ByteSource& bytes);

  std::optional<unsigned char> pending_;
};

}  // namespace hl
