#include "platform/store/record_file.h"

#include <algorithm>
#include <cstring>

#include "platform/formats/dbf_format.h"
#include "platform/store/io_status.h"

namespace hl {

RecordFile::RecordFile(TableFile file, DbfLayout layout, int64_t count)
    : file_(std::move(file)), layout_(std::move(layout)),
      blank_(layout_.record_length, ' '), flushed_(count) {}

RecordFile::~RecordFile() { close_quietly(); }

RecordFile RecordFile::create(TableFile file, DbfLayout layout) {
  RecordFile out(std::move(file), std::move(layout), 0);
  std::string bytes = encode_header(out.layout_, 0, out.file_.today());
  bytes += char(dbf::kEndOfFile);
  out.file_.write(0, bytes.data(), bytes.size());
  out.file_.commit();
  return out;
}

std::optional<RecordFile> RecordFile::open(TableFile file, bool as_it_is) {
  int64_t size = file.size();
  if (size < int64_t(dbf::kFileHeaderSize)) return std::nullopt;
  std::string header(dbf::kFileHeaderSize, '\0');
  file.read(0, header.data(), header.size());
  std::optional<size_t> length = decode_header_length(header);
  if (!length || int64_t(*length) > size) return std::nullopt;
  header.resize(*length);
  file.read(0, header.data(), header.size());
  std::optional<DecodedHeader> decoded = decode_header(header);
  if (!decoded) return std::nullopt;
  // Trust no count beyond the records really present.
  int64_t present = (size - int64_t(*length)) / int64_t(decoded->layout.record_length);
  int64_t count = std::min(decoded->record_count, present);
  const int64_t counted_end =
      int64_t(*length) + count * int64_t(decoded->layout.record_length);  // an end byte may follow
  if (as_it_is && (count != decoded->record_count || size > counted_end + 1))
    raise_quit_only(file.host(), header_mismatch_error(file.name(), decoded->record_count, present));
  RecordFile out(std::move(file), std::move(decoded->layout), count);
  if (!as_it_is && (count != decoded->record_count || size != out.record_offset(count + 1) + 1))
    out.repair_end(count != decoded->record_count);
  return out;
}

void RecordFile::repair_end(bool recount) noexcept {
  // A table left by a run that was killed, or cut short by a full disk: the rows the
  // header counts stay, anything behind them goes, and the end byte follows them again.
  // Where the file cannot be written, the rows past the count are ignored all the same.
  restore_valid_end();
  if (!recount) return;
  std::string header = encode_file_header(layout_, flushed_, file_.today());
  file_.try_write(0, header.data(), header.size());
}

const char* RecordFile::read(int64_t recno) {
  if (recno > flushed_)
    return appended_.data() + size_t(recno - flushed_ - 1) * layout_.record_length;
  if (recno < window_first_ || recno >= window_first_ + window_count_) load_window(recno);
  return window_.data() + size_t(recno - window_first_) * layout_.record_length;
}

char* RecordFile::write(int64_t recno) {
  char* record = const_cast<char*>(read(recno));
  if (recno <= flushed_) window_dirty_ = true;
  return record;
}

void RecordFile::load_window(int64_t recno) {
  retry_io(
      host(), [&] { return IoStatus{write_window(), "pwrite"}; },
      [&](const IoStatus& failed) { return write_error(name(), failed.code); });
  // A read that follows the window (or starts the table) reads ahead; a jump reads one row.
  bool sequential = recno == 1 || recno == window_first_ + window_count_;
  int64_t n = sequential ? std::max<int64_t>(1, kBufferBytes / layout_.record_length) : 1;
  n = std::min(n, flushed_ - recno + 1);
  window_.resize(size_t(n) * layout_.record_length);
  window_count_ = 0;  // invalid while the read is under way (a Quit may leave it)
  file_.read(record_offset(recno), window_.data(), window_.size());
  window_first_ = recno;
  window_count_ = n;
}

void RecordFile::make_room(int64_t n) {
  if (n > dbf::kMaxRecordCount - count()) raise_quit_only(host(), too_large_error(name()));
}

char* RecordFile::append() {
  make_room(1);
  const size_t length = layout_.record_length;
  if (!appended_.empty() && appended_.size() + length > kBufferBytes) flush();
  if (appended_.capacity() == 0) appended_.reserve(kBufferBytes + length + 1);
  appended_.insert(appended_.end(), blank_.begin(), blank_.end());
  return appended_.data() + appended_.size() - length;
}

void RecordFile::append_records(const char* records, int64_t n) {
  make_room(n);
  const size_t length = layout_.record_length;
  while (n > 0) {
    if (!appended_.empty() && appended_.size() + length > kBufferBytes) flush();
    if (appended_.capacity() == 0) appended_.reserve(kBufferBytes + length + 1);
    size_t room = std::max<size_t>(1, (kBufferBytes - std::min(kBufferBytes, appended_.size())) / length);
    size_t take = std::min<size_t>(room, size_t(n));
    appended_.insert(appended_.end(), records, records + take * length);
    records += take * length;
    n -= int64_t(take);
  }
}

int RecordFile::write_window() {
  if (!window_dirty_) return 0;
  int err = file_.try_write(record_offset(window_first_), window_.data(), window_.size());
  if (err == 0) window_dirty_ = false;
  return err;
}

int RecordFile::write_appended_and_header() {
  if (appended_.empty()) return 0;
  const int64_t total = count();
  const int64_t first = record_offset(flushed_ + 1);
  // The order keeps the file one table for every reader at every moment a run can be
  // killed. The new rows go in behind the old end byte, which stays where the first new
  // row's flag belongs: until that byte is written, readers that stop at 0x1A and readers
  // that trust the header both see the old rows, whatever part of the rows is on disk.
  // The flag byte then turns the new rows into records with 0x1A behind them, and only
  // after that the header counts them, so that it never counts a record not yet written.
  appended_.push_back(char(dbf::kEndOfFile));
  int err = file_.try_write(first + 1, appended_.data() + 1, appended_.size() - 1);
  appended_.pop_back();
  if (err || (err = file_.try_write(first, appended_.data(), 1))) return err;
  std::string header = encode_file_header(layout_, total, file_.today());
  if ((err = file_.try_write(0, header.data(), header.size()))) return err;
  flushed_ = total;
  appended_.clear();
  return 0;
}

void RecordFile::restore_valid_end() noexcept {
  // Cut back to the flushed records and their 0x1A; rewrite that byte in case a partial
  // write reached it (when even that fails, the marker may be missing, which readers allow).
  const int64_t end = record_offset(flushed_ + 1);
  const char eof = char(dbf::kEndOfFile);
  file_.try_truncate(end + 1);
  file_.try_write(end, &eof, 1);
}

void RecordFile::flush_once_or_raise(bool raise) {
  auto attempt = [&] {
    int err = write_window();
    if (err == 0) {
      err = write_appended_and_header();
      if (err) restore_valid_end();
    }
    return IoStatus{err, "pwrite"};
  };
  if (!raise) {
    attempt();
    return;
  }
  retry_io(host(), attempt,
           [&](const IoStatus& failed) { return write_error(name(), failed.code); });
}

void RecordFile::flush() { flush_once_or_raise(true); }

void RecordFile::close_quietly() noexcept {
  if (file_.fd() < 0) return;
  flush_once_or_raise(false);
  file_.close();
}

void RecordFile::read_chunks(const std::function<bool(const char*, int64_t, int64_t)>& chunk) {
  flush();
  const size_t length = layout_.record_length;
  const int64_t per_read = std::max<int64_t>(1, kBufferBytes / length);
  // The records present now; rows `chunk` appends to this same file are not read.
  const int64_t total = flushed_;
  std::vector<char> buffer;
  for (int64_t first = 1; first <= total; first += per_read) {
    int64_t n = std::min(per_read, total - first + 1);
    buffer.resize(size_t(n) * length);
    file_.read(record_offset(first), buffer.data(), buffer.size());
    if (!chunk(buffer.data(), first, n)) return;
  }
}

void RecordFile::scan(const std::function<void(const char*, int64_t, int64_t)>& chunk) {
  read_chunks([&](const char* records, int64_t first, int64_t n) {
    chunk(records, first, n);
    return true;
  });
}

bool RecordFile::has_marked_records() {
  const size_t length = layout_.record_length;
  bool marked = false;
  read_chunks([&](const char* records, int64_t, int64_t n) {
    for (int64_t i = 0; i < n && !marked; ++i)
      marked = records[size_t(i) * length] == dbf::kDeletedFlag;
    return !marked;
  });
  return marked;
}

void RecordFile::pack() {
  flush();
  if (!has_marked_records()) return;  // packed already: nothing to rewrite
  const size_t length = layout_.record_length;
  // The live records go to a new file that replaces this one only once it is whole, so
  // that whatever fails or ends the run on the way, the old table stays as it was.
  TableFile packed = file_.replacement();
  std::string header = encode_header(layout_, 0, file_.today());
  header.resize(layout_.header_length, '\0');  // the records start where they did
  packed.write(0, header.data(), header.size());

  int64_t kept = 0;
  std::vector<char> out;
  out.reserve(2 * kBufferBytes);
  auto write_out = [&] {
    packed.write(record_offset(kept + 1), out.data(), out.size());
    kept += int64_t(out.size() / length);
    out.clear();
  };
  const std::string stage = "Packing " + name();
  const int64_t total = flushed_;
  scan([&](const char* records, int64_t first, int64_t n) {
    host().poll_cancel();
    host().progress(stage, first - 1, total);
    const char* live = nullptr;  // the start of a run of live records
    for (int64_t i = 0; i < n; ++i) {
      const char* record = records + size_t(i) * length;
      if (record[0] != dbf::kDeletedFlag) {
        if (!live) live = record;
      } else if (live) {
        out.insert(out.end(), live, record);
        live = nullptr;
      }
    }
    if (live) out.insert(out.end(), live, records + size_t(n) * length);
    if (out.size() >= kBufferBytes) write_out();
  });
  if (!out.empty()) write_out();
  const char eof = char(dbf::kEndOfFile);
  packed.write(record_offset(kept + 1), &eof, 1);
  header = encode_file_header(layout_, kept, file_.today());
  packed.write(0, header.data(), header.size());
  packed.commit();

  file_ = std::move(packed);  // closes the old file and gives up its lock
  flushed_ = kept;
  window_first_ = 1;
  window_count_ = 0;
}

}  // namespace hl
