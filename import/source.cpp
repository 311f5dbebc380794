#include "import/source.h"

#include <fcntl.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "import/text.h"

namespace hl::import {

namespace {
constexpr size_t kBlock = size_t{1} << 20;
}  // namespace

std::unique_ptr<TextSource> TextSource::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<TextSource> source(new TextSource(fd));
  source->raw_.resize(kBlock);
  source->buffer_.reserve(2 * kBlock + kPadding);
  // The first bytes tell the encoding.
  ssize_t n;
  while ((n = ::read(fd, source->raw_.data(), 4)) < 0 && errno == EINTR) {
  }
  if (n < 0) return nullptr;
  const auto* b = reinterpret_cast<const unsigned char*>(source->raw_.data());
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
  }
  source->append_decoded(source->raw_.data() + skip, size_t(n) - skip, n == 0);
  if (n == 0) source->eof_ = true;
  return source;
}

TextSource::~TextSource() {
  if (converter_ != nullptr) ucnv_close(converter_);
  ::close(fd_);
}

void TextSource::append_decoded(const char* data, size_t size, bool last) {
  if (converter_ == nullptr) {
    buffer_.append(data, size);
    return;
  }
  // UTF-16 to UTF-16 code units through ICU, then to UTF-8; a lead surrogate at the end of
  // a block waits for its trail in the next one.
  const size_t kept = utf16_.size();
  utf16_.resize(kept + size / 2 + 8);
  UChar* target = reinterpret_cast<UChar*>(utf16_.data()) + kept;
  UChar* const target_limit = reinterpret_cast<UChar*>(utf16_.data()) + utf16_.size();
  const char* source = data;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_toUnicode(converter_, &target, target_limit, &source, data + size, nullptr, last, &status);
  size_t units = size_t(target - reinterpret_cast<UChar*>(utf16_.data()));
  size_t hold = 0;
  if (!last && units > 0 && U16_IS_LEAD(utf16_[units - 1])) hold = 1;
  const UChar* from = reinterpret_cast<const UChar*>(utf16_.data());
  int32_t needed = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(nullptr, 0, &needed, from, int32_t(units - hold), 0xFFFD, nullptr, &status);
  const size_t at = buffer_.size();
  buffer_.resize(at + size_t(needed));
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(buffer_.data() + at, needed, &needed, from, int32_t(units - hold), 0xFFFD,
                     nullptr, &status);
  utf16_.erase(0, units - hold);
  utf16_.resize(hold);
}

bool TextSource::fill() {
  if (eof_) return false;
  // Drop what was read; keep the rest of the buffer.
  buffer_.erase(0, pos_);
  pos_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, raw_.data(), raw_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_errno_ = errno;
    if (n <= 0) {
      eof_ = true;
      append_decoded(nullptr, 0, true);
      return false;
    }
    buffer_.reserve(buffer_.size() + 2 * size_t(n) + kPadding);
    append_decoded(raw_.data(), size_t(n), false);
    return true;
  }
}

bool TextSource::next_line(std::string_view* line) {
  for (;;) {
    const char* begin = buffer_.data() + pos_;
    const size_t left = buffer_.size() - pos_;
    const void* lf = std::memchr(begin, '\n', left);
    const size_t lf_at = lf ? size_t(static_cast<const char*>(lf) - begin) : left;
    const void* cr = std::memchr(begin, '\r', lf_at);
    size_t end;
    size_t next;
    if (cr != nullptr) {
      end = size_t(static_cast<const char*>(cr) - begin);
      if (end + 1 == left && !eof_) {  // a CR at the end of the buffer: is an LF next?
        fill();
        continue;
      }
      next = end + 1 < left && begin[end + 1] == '\n' ? end + 2 : end + 1;
    } else if (lf != nullptr) {
      end = lf_at;
      next = end + 1;
    } else if (!eof_) {
      fill();
      continue;
    } else if (left == 0) {
      return false;
    } else {
      end = left;
      next = left;
    }
    ++line_number_;
    std::string_view text(begin, end);
    pos_ += next;
    if (!valid_utf8(text)) {
      ++windows1252_lines_;
      converted_ = windows1252_to_utf8(text);
      converted_.reserve(converted_.size() + kPadding);
      text = converted_;
    } else if (buffer_.capacity() - size_t(text.data() + text.size() - buffer_.data()) < kPadding) {
      converted_.assign(text);
      converted_.reserve(converted_.size() + kPadding);
      text = converted_;
    }
    *line = text;
    return true;
  }
}

std::string TextSource::read_rest() {
  std::string all;
  std::string_view line;
  while (next_line(&line)) {
    all.append(line);
    all.push_back('\n');
  }
  return all;
}

}  // namespace hl::import
