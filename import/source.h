// An export file as lines of UTF-8, read in blocks so that memory stays flat.
//
// The encoding is found from the first bytes: a UTF-8 byte order mark is skipped, one of
// UTF-16 (little or big endian) makes the file UTF-16. A line that is not valid UTF-8 is
// read as Windows-1252 and counted. Lines end in LF, CR LF or a lone CR, in any mix (IEEE
// Xplore writes CR LF inside records and a lone CR between them). A regular UTF-8 file is mapped rather than copied:
// its lines are views into the mapping, and the pages behind them are let go as the
// reading moves on, so that memory stays flat all the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct UConverter;

namespace hl::import {

enum class Encoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

class TextSource {
 public:
  /// Readable bytes after every line next_line() returns (for parsers that read ahead).
  static constexpr size_t kPadding = 64;

  /// Opens `path`; on failure returns nullptr with errno set.
  static std::unique_ptr<TextSource> open(const std::filesystem::path& path);
  ~TextSource();
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;

  /// The next line without its line end, valid until the next call; false at the end.
  /// A read error ends the file and sets read_errno().
  bool next_line(std::string_view* line);
  /// The number of the line last returned, from 1.
  int64_t line_number() const { return line_number_; }
  Encoding encoding() const { return encoding_; }
  /// Lines that were not valid UTF-8 and were read as Windows-1252.
  int64_t windows1252_lines() const { return windows1252_lines_; }
  int read_errno() const { return read_errno_; }
  /// Off: lines come as they are, for a parser that checks UTF-8 itself and hands back the
  /// lines that are not with windows1252_line().
  void set_validation(bool on) { validate_ = on; }
  /// The line last returned read as Windows-1252 (as UTF-8, padded); counted.
  std::string_view windows1252_line();

  /// The rest of the file, its lines joined by LF.
  std::string read_rest();

 private:
  explicit TextSource(int fd) : fd_(fd) {}
  bool fill();  // appends decoded bytes to the buffer; false at the end of the file
  bool next_mapped_line(std::string_view* line);  // false: the buffer takes over
  void unmap();
  void append_decoded(const char* data, size_t size, bool last);
  char* reserve(size_t size);  // room for `size` more bytes (and the padding) at end_

  int fd_;
  Encoding encoding_ = Encoding::kUtf8;
  UConverter* converter_ = nullptr;
  std::vector<char> raw_;      // UTF-16 bytes as read
  std::unique_ptr<char[]> buffer_;  // UTF-8 text; lines are views into it
  const char* map_ = nullptr;  // the mapped file, while lines come from it
  size_t map_size_ = 0;
  size_t map_pos_ = 0;      // the next line starts here
  size_t map_dropped_ = 0;  // the pages before this are let go
  size_t map_ready_ = 0;    // the pages before this are mapped in already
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
  int read_errno_ = 0;
  std::string converted_;  // a Windows-1252 line as UTF-8
  std::u16string utf16_;
};

}  // namespace hl::import
