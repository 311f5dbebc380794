// The rules by which the lines of a text file become rows: the line ends of the copy
// (normalise_line_ends), the lines of a copy (import_lines) and what hl.dbf makes of a
// title (prepare_titles). The copy and the import use them, and TitleReader, which reads
// text.txt by the same rules without writing either file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prep/input_reader.h"

namespace hl {

/// An input's bytes as the copy holds them: every LF preceded by a CR, every CR CR pair
/// (scanned from the left without overlap, the CR put before an LF included) one CR, and
/// the trailing spaces of the input's last short 512-byte chunk left out. The result is
/// that of reading the input in chunks of 512 bytes, however it is read.
class NormalisedInput {
 public:
  explicit NormalisedInput(InputReader& in);

  /// The next piece of the copy; empty at the end. It stays valid until the next call.
  std::string_view next();
  /// Whether the input read so far holds an LF, and a CR.
  bool saw_lf() const { return saw_lf_; }
  bool saw_cr() const { return saw_cr_; }
  /// The input's bytes read so far.
  int64_t bytes_read() const { return bytes_read_; }

 private:
  InputReader& in_;
  std::vector<char> input_;
  std::vector<char> output_;
  bool open_cr_ = false;  // the last CR written may still pair with the next one
  bool done_ = false;
  bool saw_lf_ = false;
  bool saw_cr_ = false;
  int64_t bytes_read_ = 0;
};

/// `piece` of a copy of a file without any LF, with an LF after every CR: in such a file
/// every CR ends a line. Replaces the contents of `out`.
void end_lines_at_cr(std::string_view piece, std::string& out);

/// The lines of a copy, fed a piece at a time: a line ends at CR LF, and an LF alone is a
/// byte of its line. Only the first `record_length` bytes of a line are kept, so that a
/// line of any length costs one bounded buffer.
class CopyLines {
 public:
  explicit CopyLines(std::size_t record_length);

  /// Takes bytes from the front of `bytes` up to the end of the next line. True with
  /// `line` set to its first bytes (at most the record length, its CR LF not included);
  /// false when `bytes` ran out first, whose line goes on in the next piece. `line` stays
  /// valid until the next call and while the piece it came from does.
  bool next(std::string_view& bytes, std::string_view& line);
  /// At the end of the copy: true with the last line when it has no CR LF. A byte 26 that
  /// ends it is dropped when the line is shorter than the read window, the record length
  /// and 4; further out it lies beyond the record length anyway.
  bool finish(std::string_view& line);

 private:
  void start_line();

  std::size_t record_length_;
  std::string content_;        // the kept bytes of a line that spans pieces
  std::size_t length_ = 0;     // bytes of the current line seen so far, a CR included
  char last_byte_ = 0;         // the last of them
  bool content_given_ = false; // content_ was handed out and is cleared when a line starts
};

/// hl.dbf's own cleaning of a title: tabs become spaces.
void tabs_to_spaces(std::string& text);
/// Whether hl.dbf keeps the title `text` (its HL field, padded or not): when it is not
/// blank and does not begin with a control character.
bool is_kept_title(std::string_view text);

}  // namespace hl
