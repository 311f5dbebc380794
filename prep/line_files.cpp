#include "prep/line_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/run_error.h"
#include "platform/formats/end_of_file.h"

namespace hl {

namespace {

constexpr std::size_t kChunk = 512;           // one read of the normaliser
constexpr std::size_t kReadBlock = 1 << 16;   // buffering of both file readers
constexpr std::size_t kWindowExtra = 4;       // read window = record length + 4
constexpr char kCR = 13;
constexpr char kLF = 10;

/// A file descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

/// Opens a regular file for reading; -1 with errno set otherwise (a directory gives EISDIR).
int open_for_reading(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

/// Reads up to `size` bytes, retrying short reads; a read error counts as the end.
std::size_t read_fully(int fd, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

/// Collects output and writes it in large blocks; write errors are not reported.
class BlockWriter {
 public:
  explicit BlockWriter(int fd) : fd_(fd) { buffer_.reserve(kReadBlock + 2 * kChunk); }
  ~BlockWriter() { flush(); }
  void write(const char* data, std::size_t size) {
    buffer_.insert(buffer_.end(), data, data + size);
    if (buffer_.size() >= kReadBlock) flush();
  }
  void flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

 private:
  int fd_;
  std::vector<char> buffer_;
};

/// One chunk's line ends: every LF becomes CR LF, then every CR CR pair, scanned from the
/// left without overlap, becomes one CR. `out` holds at least 2 * size bytes; returns the
/// length of the result.
std::size_t normalise_chunk(const char* chunk, std::size_t size, char* out) {
  if (!std::memchr(chunk, kLF, size) && !std::memchr(chunk, kCR, size)) {
    std::memcpy(out, chunk, size);
    return size;
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (chunk[i] == kLF) out[n++] = kCR;
    out[n++] = chunk[i];
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    out[kept++] = out[i];
    if (out[i] == kCR && i + 1 < n && out[i + 1] == kCR) ++i;
  }
  return kept;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

/// Creates a new file next to `path` whose name no file had ("<path>.tmp", "<path>.tmp1",
/// ...), so that no other file is replaced. Its name goes to `created`; -1 when none can be made.
int create_beside(const std::filesystem::path& path, std::filesystem::path* created) {
  constexpr int kAttempts = 100;
  for (int i = 0; i < kAttempts; ++i) {
    std::filesystem::path name = path;
    name += i == 0 ? std::string(".tmp") : ".tmp" + std::to_string(i);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      *created = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

/// Sequential reads through a large buffer; a closed descriptor reads as empty.
class BlockReader {
 public:
  explicit BlockReader(int fd) : fd_(fd), buffer_(kReadBlock) {}
  /// The next block of bytes; empty at the end of the file.
  std::string_view next() {
    std::size_t n = fd_ >= 0 ? read_fully(fd_, buffer_.data(), buffer_.size()) : 0;
    return {buffer_.data(), n};
  }
  /// Up to `size` bytes into `out`; fewer only at the end of the file.
  std::size_t read(char* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      if (pending_.empty() && (pending_ = next()).empty()) break;
      std::size_t take = std::min(size - got, pending_.size());
      std::memcpy(out + got, pending_.data(), take);
      pending_.remove_prefix(take);
      got += take;
    }
    return got;
  }

 private:
  int fd_;
  std::vector<char> buffer_;
  std::string_view pending_;
};

/// Opens the intermediate copy for the import, through the error screen when it fails.
/// Returns -1 when the import is to append nothing.
int open_copy(Host& host, const std::filesystem::path& copy) {
  for (;;) {
    int fd = open_for_reading(copy);
    if (fd >= 0) return fd;
    RunError error = open_error(copy.filename().string(), errno);
    ErrorChoice choice = host.raise(error);
    if (choice == ErrorChoice::kDefault || error.in_use) return -1;
  }
}

/// Appends one row holding `content` (at most the record length) split over the fields.
void append_line(Table& table, std::string& content, std::size_t record_length) {
  content.resize(record_length, ' ');
  table.append_blank();
  std::size_t offset = 0;
  for (int f = 1; f <= table.field_count(); ++f) {
    std::size_t width = static_cast<std::size_t>(table.field(f).width);
    table.put(f, std::string_view(content).substr(offset, width));
    offset += width;
  }
}

}  // namespace

void normalise_line_ends(const std::filesystem::path& input, const std::filesystem::path& copy) {
  Fd in(open_for_reading(input));

  // A copy onto its own input would empty the input before it is read; the copy is then
  // written beside it, under a name no file has, and moved into place.
  bool onto_input = in.ok() && same_file(input, copy);
  std::filesystem::path target = copy;
  Fd out(onto_input ? create_beside(copy, &target)
                    : ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!out.ok()) return;  // nothing is written, nothing reported
  {
    BlockReader reader(in.get());
    BlockWriter writer(out.get());
    char normalised[2 * kChunk];
    char chunk[kChunk];
    for (;;) {
      std::memset(chunk, ' ', kChunk);
      std::size_t n = reader.read(chunk, kChunk);
      std::size_t length = normalise_chunk(chunk, kChunk, normalised);
      if (n < kChunk) {
        while (length > 0 && normalised[length - 1] == ' ') --length;
        writer.write(normalised, length);
        break;
      }
      writer.write(normalised, length);
    }
  }
  if (onto_input) {
    std::error_code ec;
    std::filesystem::rename(target, copy, ec);
    if (ec) std::filesystem::remove(target, ec);
  }
}

void import_lines(Table& table, const std::filesystem::path& copy) {
  Host& host = table.host();
  Fd in(open_copy(host, copy));
  if (!in.ok()) return;

  std::size_t record_length = 0;
  for (int f = 1; f <= table.field_count(); ++f) {
    record_length += static_cast<std::size_t>(table.field(f).width);
  }
  const std::size_t window = record_length + kWindowExtra;

  // A line is every byte up to its CR LF; only its first record-length bytes are kept, so
  // a line of any length costs one bounded buffer.
  BlockReader reader(in.get());
  struct stat st {};
  const int64_t copy_size = ::fstat(in.get(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  const std::string stage = "Importing " + copy.filename().string() + ", bytes";
  int64_t bytes_read = 0;
  std::string content;
  content.reserve(record_length);
  std::size_t line_length = 0;  // bytes of the current line seen so far, a CR included
  bool after_cr = false;
  char last_byte = 0;
  for (std::string_view block = reader.next(); !block.empty(); block = reader.next()) {
    host.poll_cancel();
    host.progress(stage, bytes_read, copy_size);
    bytes_read += static_cast<int64_t>(block.size());
    std::size_t i = 0;
    while (i < block.size()) {
      const void* hit = std::memchr(block.data() + i, kLF, block.size() - i);
      std::size_t stop = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - block.data())
                             : block.size();
      // Bytes i..stop-1 belong to the current line.
      if (stop > i) {
        if (content.size() < record_length) {
          std::size_t take = std::min(stop - i, record_length - content.size());
          content.append(block.data() + i, take);
        }
        line_length += stop - i;
        after_cr = block[stop - 1] == kCR;
        last_byte = block[stop - 1];
      }
      if (!hit) break;
      if (after_cr) {
        // CR LF ends the line: its content is what came before the CR.
        content.resize(std::min(content.size(), line_length - 1));
        append_line(table, content, record_length);
        content.clear();
        line_length = 0;
        after_cr = false;
        last_byte = 0;
      } else {
        // An LF alone is an ordinary byte of the line.
        if (content.size() < record_length) content.push_back(kLF);
        ++line_length;
        last_byte = kLF;
      }
      i = stop + 1;
    }
  }

  // A last line without CR LF. A byte 26 at the very end is dropped when it lies inside
  // the read window; further out it is beyond the record length anyway.
  if (line_length > 0 && line_length < window && last_byte == kEndOfFile) {
    --line_length;
    content.resize(std::min(content.size(), line_length));
  }
  if (line_length > 0) append_line(table, content, record_length);
}

}  // namespace hl
