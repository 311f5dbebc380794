// The records of one open table: a read-ahead window over the records on disk (also the
// write-back buffer of rows changed in place) and an append buffer for new rows, written
// in large sequential writes.
//
// At every flush the file is a valid table: records on disk, then 0x1A, and a header
// whose count equals the records really present. Between the writes of a flush the
// header never counts a record that is not on disk, and a reader that stops at the
// first 0x1A in place of a record flag finds the same rows as one that trusts the count
// except in the moment between the two small writes that end the flush (see
// write_appended_and_header). A failed flush puts the file back to
// its last valid state before it shows the error, so a Quit there leaves a sound table.
// A pack writes a new file and puts it in place of the old one when it is whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/formats/dbf_header.h"
#include "platform/store/table_file.h"

namespace hl {

class RecordFile {
 public:
  /// Bytes gathered before new rows are written; the read-ahead window has the same size.
  static constexpr size_t kBufferBytes = size_t(1) << 20;

  /// A new empty table in a new file: writes the header and the end-of-file byte, then
  /// commits the file under its name.
  static RecordFile create(TableFile file, DbfLayout layout);
  /// An existing table; nullopt when the file is not a dBASE III table of this store.
  /// Bytes behind the counted records (rows a killed run wrote before it counted them, a
  /// partial row) are cut off and the end byte put back; a header that counts more rows
  /// than the file holds is set to those it holds. With `as_it_is` nothing is repaired: a
  /// header that does not count exactly the records in the file (an end byte behind
  /// them or none) shows the header mismatch error, Quit only.
  static std::optional<RecordFile> open(TableFile file, bool as_it_is = false);

  RecordFile(RecordFile&&) = default;
  RecordFile& operator=(RecordFile&&) = delete;
  ~RecordFile();  ///< flushes quietly: whatever fails, the file stays a valid table

  const DbfLayout& layout() const { return layout_; }
  const std::string& name() const { return file_.name(); }
  int fd() const { return file_.fd(); }
  Host& host() const { return file_.host(); }
  int64_t count() const { return flushed_ + int64_t(appended_.size() / layout_.record_length); }
  /// Spaces, one record long.
  const char* blank() const { return blank_.data(); }

  /// Record `recno` (1..count()); valid until the next call on this file.
  const char* read(int64_t recno);
  /// Record `recno` for changing in place; the change is written at the next flush.
  char* write(int64_t recno);
  /// Adds a blank record at count() + 1 and returns it for filling. A table whose count is
  /// at the format's limit shows the too-large error (Quit only); so does append_records.
  char* append();
  /// Adds `n` whole records (flag included) at the end.
  void append_records(const char* records, int64_t n);

  /// Writes changed and new rows and the header, showing the write error until it works.
  void flush();
  /// Calls `chunk(records, first_recno, n)` for all records in order, in large pieces.
  void scan(const std::function<void(const char*, int64_t, int64_t)>& chunk);
  /// Removes the records whose flag is '*', keeping the order of the others: the live
  /// records are written to a new file that then replaces this one (fd() changes). Until
  /// that, a failure, Quit or the cancel key leaves the old table as it was.
  void pack();
  /// Flushes and closes; a failure there leaves the last valid state on disk.
  void close_quietly() noexcept;

 private:
  RecordFile(TableFile file, DbfLayout layout, int64_t count);
  int64_t record_offset(int64_t recno) const {
    return int64_t(layout_.header_length) + (recno - 1) * int64_t(layout_.record_length);
  }
  /// Shows the too-large error when `n` more records would pass the header's count.
  void make_room(int64_t n);
  /// Like scan(), but stops when `chunk` returns false.
  void read_chunks(const std::function<bool(const char*, int64_t, int64_t)>& chunk);
  bool has_marked_records();
  void load_window(int64_t recno);
  int write_window();
  int write_appended_and_header();
  void restore_valid_end() noexcept;
  void repair_end(bool recount) noexcept;
  void flush_once_or_raise(bool raise);

  TableFile file_;
  DbfLayout layout_;
  std::string blank_;
  int64_t flushed_ = 0;        ///< records on disk, equal to the header count
  std::vector<char> appended_; ///< records flushed_ + 1 ... in memory
  std::vector<char> window_;   ///< records window_first_ ... of those on disk
  int64_t window_first_ = 1;
  int64_t window_count_ = 0;
  bool window_dirty_ = false;
};

}  // namespace hl
