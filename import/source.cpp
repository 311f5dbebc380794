#include "import/source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "import/text.h"

namespace hl::import {

namespace {
constexpr size_t kBlock = size_t{1} << 20;

// The end of the line at `begin` among the `left` bytes there: `*end` its length, `*next`
// where the next line starts. False when no line end is among them, or only a CR at the
// very end whose LF may follow (`more`: bytes may still come). `*no_lf` is kept across
// calls: the bytes from `begin` known to hold no LF, then from the next line's start.
bool find_line_end(const char* begin, size_t left, bool more, size_t* no_lf, size_t* end, size_t* next) {
  const void* lf = *no_lf < left ? std::memchr(begin + *no_lf, '\n', left - *no_lf) : nullptr;
  const size_t lf_at = lf != nullptr ? size_t(static_cast<const char*>(lf) - begin) : left;
  const void* cr = lf_at > 0 ? std::memchr(begin, '\r', lf_at) : nullptr;
  if (cr != nullptr) {
    *end = size_t(static_cast<const char*>(cr) - begin);
    if (*end + 1 == left && more) {
      *no_lf = left;
      return false;
    }
    *next = lf != nullptr && *end + 1 == lf_at ? lf_at + 1 : *end + 1;  // CR LF, or a CR alone
  } else if (lf != nullptr) {
    *end = lf_at;
    *next = lf_at + 1;
  } else {
    *no_lf = left;
    return false;
  }
  *no_lf = lf_at > *next ? lf_at - *next : 0;
  return true;
}

}  // namespace

std::unique_ptr<TextSource> TextSource::open(StoreEnv& env, const std::filesystem::path& path,
                                             std::function<bool()> stop) {
  int fd;
  // The open of a FIFO waits for its writer; a signal interrupts it.
  while ((fd = env.open(path, O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    if (stop && stop()) return nullptr;
  }
  if (fd < 0) return nullptr;
  std::unique_ptr<TextSource> source(new TextSource(env, fd));
  source->stop_ = std::move(stop);
  struct stat st;
  if (env.fstat(fd, &st) != 0) return nullptr;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return nullptr;
  }
  if (S_ISREG(st.st_mode)) source->expected_size_ = st.st_size;
  // The first bytes tell the encoding.
  char head[4];
  ssize_t n = 0;
  for (ssize_t got; n < ssize_t(sizeof head) && (got = source->read_some(head + n, sizeof head - size_t(n))) > 0;)
    n += got;
  if (!source->read_error_.empty()) {
    errno = EIO;
    return nullptr;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(head);
  size_t skip = 0;
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    source->encoding_ = Encoding::kUtf8Bom;
    skip = 3;
  } else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    source->encoding_ = Encoding::kUtf16Le;
    skip = 2;
  } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    source->encoding_ = Encoding::kUtf16Be;
    skip = 2;
  }
  if (source->encoding_ == Encoding::kUtf16Le || source->encoding_ == Encoding::kUtf16Be) {
    UErrorCode status = U_ZERO_ERROR;
    source->converter_ =
        ucnv_open(source->encoding_ == Encoding::kUtf16Le ? "UTF-16LE" : "UTF-16BE", &status);
    if (U_FAILURE(status)) {
      errno = EINVAL;
      return nullptr;
    }
    source->raw_.resize(kBlock);
  }
  source->append_decoded(head + skip, size_t(n) - skip, n == 0);
  if (n == 0) source->eof_ = true;
  return source;
}

TextSource::~TextSource() {
  if (converter_ != nullptr) ucnv_close(converter_);
  env_.close(fd_);
}

void TextSource::fail(std::string why) {
  if (read_error_.empty()) read_error_ = std::move(why);
  eof_ = true;
}

// A read of the file; 0 at its end, also when the reading failed or was stopped.
ssize_t TextSource::read_some(char* data, size_t size) {
  for (;;) {
    if (stop_ && stop_()) {
      fail("stopped by a signal");
      return 0;
    }
    const ssize_t n = env_.read(fd_, data, size);
    if (n > 0) {
      bytes_read_ += n;
      return n;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(std::strerror(errno));
    else if (expected_size_ >= 0 && bytes_read_ < expected_size_)
      fail("cut short while read (" + std::to_string(bytes_read_) + " of its " + std::to_string(expected_size_) +
           " bytes)");
    return 0;
  }
}

char* TextSource::reserve(size_t size) {
  // Moves the unread text to the front first and allocates only if that is not enough. Both change
  // pos_ and end_ and make pointers into the buffer stale, so next_line() works out its start
  // again after each fill().
  if (end_ + size + kPadding > capacity_) {
    const size_t used = end_ - pos_;
    if (used + size + kPadding > capacity_) {  // a line longer than the buffer: grow it
      const size_t capacity = std::max(2 * (used + size + kPadding), 2 * kBlock + kPadding);
      std::unique_ptr<char[]> grown(new char[capacity]);
      if (used > 0) std::memcpy(grown.get(), buffer_.get() + pos_, used);
      buffer_ = std::move(grown);
      capacity_ = capacity;
    } else {
      std::memmove(buffer_.get(), buffer_.get() + pos_, used);
    }
    pos_ = 0;
    end_ = used;
  }
  return buffer_.get() + end_;
}

void TextSource::append_decoded(const char* data, size_t size, bool last) {
  if (converter_ == nullptr) {
    if (size == 0) return;
    std::memcpy(reserve(size), data, size);
    end_ += size;
    return;
  }
  // UTF-16 to UTF-16 code units through ICU, then to UTF-8; a lead surrogate at the end of
  // a block waits for its trail in the next one.
  const size_t kept = utf16_.size();
  // Two bytes make one unit; the 8 more leave room for what the converter held over from the last
  // call.
  utf16_.resize(kept + size / 2 + 8);
  UChar* target = reinterpret_cast<UChar*>(utf16_.data()) + kept;
  UChar* const target_limit = reinterpret_cast<UChar*>(utf16_.data()) + utf16_.size();
  const char* source = data;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_toUnicode(converter_, &target, target_limit, &source, data + size, nullptr, last, &status);
  const size_t units = size_t(target - reinterpret_cast<UChar*>(utf16_.data()));
  // A block ending in the unit D83D keeps it in utf16_, so kept is 1 in the next call and the pair
  // is encoded whole. With `last` set nothing is held.
  const size_t hold = !last && units > 0 && U16_IS_LEAD(utf16_[units - 1]) ? 1 : 0;
  const UChar* from = reinterpret_cast<const UChar*>(utf16_.data());
  int32_t needed = 0;
  status = U_ZERO_ERROR;
  // This call only measures. It reports an overflow by design, hence the fresh status before the
  // second call, which writes.
  u_strToUTF8WithSub(nullptr, 0, &needed, from, int32_t(units - hold), 0xFFFD, nullptr, &status);
  char* at = reserve(size_t(needed));
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(at, needed, &needed, from, int32_t(units - hold), 0xFFFD, nullptr, &status);
  end_ += size_t(needed);
  // Leaves the held unit at the front; the resize then cuts off the unused room behind it.
  utf16_.erase(0, units - hold);
  utf16_.resize(hold);
}

bool TextSource::fill() {
  if (eof_) return false;
  ssize_t n;
  if (converter_ == nullptr) {
    n = read_some(reserve(kBlock), kBlock);  // straight into the buffer
    if (n > 0) end_ += size_t(n);
  } else {
    n = read_some(raw_.data(), raw_.size());
    if (n > 0) append_decoded(raw_.data(), size_t(n), false);
  }
  if (n <= 0) {
    eof_ = true;
    append_decoded(nullptr, 0, true);
    return false;
  }
  return true;
}

bool TextSource::next_line(std::string_view* line) {
  for (;;) {
    char* begin = buffer_.get() + pos_;
    const size_t left = end_ - pos_;
    size_t end;
    size_t next;
    if (!find_line_end(begin, left, !eof_, &no_lf_, &end, &next)) {
      if (!eof_ && left > line_limit_) {
        fail("a line longer than " + std::to_string(line_limit_ >> 20) + " MiB; not an export");
        return false;
      }
      if (!eof_) {
        fill();
        continue;
      }
      if (left == 0) return false;
      end = left;  // the last line, without a line end
      next = left;
      no_lf_ = 0;
    }
    ++line_number_;
    pos_ += next;
    last_ = std::string_view(begin, end);
    if (validate_ && !valid_utf8(last_)) {
      *line = windows1252_line();
      return true;
    }
    *line = last_;
    return true;
  }
}

std::string_view TextSource::windows1252_line() {
  // last_ keeps the original bytes, so the line can be converted after it was returned. Each call
  // counts, even for the same line.
  ++windows1252_lines_;
  converted_ = windows1252_to_utf8(last_);
  converted_.reserve(converted_.size() + kPadding);
  return converted_;
}

std::string TextSource::read_rest() {
  std::string all;
  std::string_view line;
  while (next_line(&line)) {
    if (all.size() + line.size() > 4 * line_limit_) {
      fail("longer than " + std::to_string(4 * line_limit_ >> 20) + " MiB; not an export");
      break;
    }
    all.append(line);
    all.push_back('\n');
  }
  return all;
}

}  // namespace hl::import
