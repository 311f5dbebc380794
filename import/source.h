// An export file as lines of UTF-8, read in blocks so that memory stays flat.
//
// The encoding is found from the first bytes: a UTF-8 byte order mark is skipped, one of
// UTF-16 (little or big endian) makes the file UTF-16. A line that is not valid UTF-8 is
// read as Windows-1252 and counted. Lines end in LF, CR LF or a lone CR, in any mix (IEEE
// Xplore writes CR LF inside records and a lone CR between them). The file is read with
// read(2) through the store's file access, never mapped: another process may cut it short
// while it is read, which a mapping would turn into SIGBUS. A regular file that ends before
// the size it had at the open, a line longer than line_limit() and a stop asked for end the
// reading with read_error() set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <functional>
#include <vector>

#include "platform/store/store_env.h"

struct UConverter;

namespace hl::import {

enum class Encoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

class TextSource {
 public:
  /// Readable bytes after every line next_line() returns (for parsers that read ahead).
  static constexpr size_t kPadding = 64;

  /// The longest line read; a longer one (an input without line ends, such as /dev/zero)
  /// ends the reading.
  static constexpr size_t kLineLimit = size_t{256} << 20;

  /// Opens `path` through `env`; on failure returns nullptr with errno set. `stop`, when
  /// given, is asked before every block read (from the reading thread): true ends the
  /// reading, also of an open that waits for a FIFO's writer.
  static std::unique_ptr<TextSource> open(StoreEnv& env, const std::filesystem::path& path,
                                          std::function<bool()> stop = {});
  ~TextSource();
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;

  /// The next line without its line end, valid until the next call; false at the end.
  /// A read error ends the file and sets read_error().
  bool next_line(std::string_view* line);
  /// The number of the line last returned, from 1.
  int64_t line_number() const { return line_number_; }
  Encoding encoding() const { return encoding_; }
  /// Lines that were not valid UTF-8 and were read as Windows-1252.
  int64_t windows1252_lines() const { return windows1252_lines_; }
  /// Why the reading ended before the end of the file ("Input/output error", "cut short
  /// while read: ..."); empty when it reached the end.
  const std::string& read_error() const { return read_error_; }
  /// For tests: a smaller kLineLimit.
  void set_line_limit(size_t bytes) { line_limit_ = bytes; }
  /// Off: lines come as they are, for a parser that checks UTF-8 itself and hands back the
  /// lines that are not with windows1252_line().
  void set_validation(bool on) { validate_ = on; }
  /// The line last returned read as Windows-1252 (as UTF-8, padded); counted.
  std::string_view windows1252_line();

  /// The rest of the file, its lines joined by LF.
  std::string read_rest();

 private:
  TextSource(StoreEnv& env, int fd) : env_(env), fd_(fd) {}
  bool fill();  // appends decoded bytes to the buffer; false at the end of the file
  void fail(std::string why);  // ends the reading with read_error() set
  ssize_t read_some(char* data, size_t size);
  void append_decoded(const char* data, size_t size, bool last);
  char* reserve(size_t size);  // room for `size` more bytes (and the padding) at end_

  StoreEnv& env_;
  int fd_;
  std::function<bool()> stop_;
  int64_t expected_size_ = -1;  // a regular file's size at the open; else -1
  int64_t bytes_read_ = 0;
  size_t line_limit_ = kLineLimit;
  Encoding encoding_ = Encoding::kUtf8;
  UConverter* converter_ = nullptr;
  std::vector<char> raw_;      // UTF-16 bytes as read
  std::unique_ptr<char[]> buffer_;  // UTF-8 text; lines are views into it
  size_t capacity_ = 0;
  size_t pos_ = 0;   // the next line starts here
  size_t end_ = 0;   // the text ends here
  // Bytes from the next line's start known to hold no LF: a file whose lines end in CR is
  // then searched for LFs once, not to its end for every line.
  size_t no_lf_ = 0;
  bool validate_ = true;
  std::string_view last_;
  bool eof_ = false;
  int64_t line_number_ = 0;
  int64_t windows1252_lines_ = 0;
  std::string read_error_;
  std::string converted_;  // a Windows-1252 line as UTF-8
  std::u16string utf16_;
};

}  // namespace hl::import
