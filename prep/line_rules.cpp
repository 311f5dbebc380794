#include "prep/line_rules.h"

#include <algorithm>
#include <cstring>

#include "platform/formats/end_of_file.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr std::size_t kChunk = 512;             // the chunk the copy is defined by
constexpr std::size_t kPiece = 128 * kChunk;    // read at once: whole chunks
constexpr std::size_t kWindowExtra = 4;         // read window = record length + 4
constexpr char kCR = 13;
constexpr char kLF = 10;

/// The offset of the first `c` in data[from, size), or `size`.
std::size_t find(const char* data, std::size_t from, std::size_t size, char c) {
  const void* hit = std::memchr(data + from, c, size - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : size;
}

/// The line ends of `in`: every LF becomes CR LF, then every CR CR pair, scanned from the
/// left without overlap, becomes one CR. `open_cr` carries the scan from one call to the
/// next, so that a pair split between two calls comes out as within one. `out` holds at
/// least 2 * size bytes; returns the length of the result.
std::size_t normalise_chunk(const char* in, std::size_t size, char* out, bool& open_cr) {
  std::size_t n = 0;
  std::size_t next_cr = find(in, 0, size, kCR);
  std::size_t next_lf = find(in, 0, size, kLF);
  for (std::size_t at = 0; at < size;) {
    if (next_cr < at) next_cr = find(in, at, size, kCR);
    if (next_lf < at) next_lf = find(in, at, size, kLF);
    const std::size_t stop = std::min(next_cr, next_lf);
    if (stop > at) {
      std::memcpy(out + n, in + at, stop - at);
      n += stop - at;
      open_cr = false;
    }
    if (stop == size) break;
    if (in[stop] == kLF) {
      if (!open_cr) out[n++] = kCR;  // an open CR pairs with the CR put before the LF
      out[n++] = kLF;
      open_cr = false;
    } else if (open_cr) {
      open_cr = false;  // the second CR of a pair
    } else {
      out[n++] = kCR;
      open_cr = true;
    }
    at = stop + 1;
  }
  return n;
}

}  // namespace

NormalisedInput::NormalisedInput(InputReader& in)
    : in_(in), input_(kPiece), output_(2 * kPiece) {}

std::string_view NormalisedInput::next() {
  if (done_) return {};
  const std::size_t n = in_.read(input_.data(), input_.size());
  bytes_read_ += static_cast<int64_t>(n);
  if (!saw_lf_) {
    saw_lf_ = std::memchr(input_.data(), kLF, n) != nullptr;
    saw_cr_ = saw_cr_ || std::memchr(input_.data(), kCR, n) != nullptr;
  }
  std::size_t length = normalise_chunk(input_.data(), n, output_.data(), open_cr_);
  if (n < input_.size()) {
    // The last chunk is short: it is filled up with spaces and the spaces it ends with
    // go, as far as they lie in it. A space stays one byte, so these are its last bytes.
    done_ = true;
    for (std::size_t in_chunk = n % kChunk; in_chunk > 0 && length > 0 && output_[length - 1] == ' ';
         --in_chunk) {
      --length;
    }
  }
  return {output_.data(), length};
}

void end_lines_at_cr(std::string_view piece, std::string& out) {
  out.clear();
  for (std::size_t at = 0; at < piece.size();) {
    const std::size_t cr = find(piece.data(), at, piece.size(), kCR);
    out.append(piece.data() + at, cr - at);
    if (cr == piece.size()) break;
    out += "\r\n";
    at = cr + 1;
  }
}

CopyLines::CopyLines(std::size_t record_length) : record_length_(record_length) {
  content_.reserve(record_length);
}

void CopyLines::start_line() {
  if (!content_given_) return;
  content_.clear();
  content_given_ = false;
}

bool CopyLines::next(std::string_view& bytes, std::string_view& line) {
  while (!bytes.empty()) {
    const std::size_t lf = find(bytes.data(), 0, bytes.size(), kLF);
    const bool ends = lf < bytes.size();
    // The common case: a whole line in the piece, taken where it stands.
    if (length_ == 0 && ends && lf > 0 && bytes[lf - 1] == kCR) {
      line = bytes.substr(0, std::min(lf - 1, record_length_));
      bytes.remove_prefix(lf + 1);
      return true;
    }
    start_line();
    if (lf > 0) {
      if (content_.size() < record_length_) {
        content_.append(bytes.data(), std::min(lf, record_length_ - content_.size()));
      }
      length_ += lf;
      last_byte_ = bytes[lf - 1];
    }
    if (!ends) {
      bytes = {};
      return false;
    }
    bytes.remove_prefix(lf + 1);
    if (length_ > 0 && last_byte_ == kCR) {
      // CR LF ends the line: its content is what came before the CR.
      content_.resize(std::min(content_.size(), length_ - 1));
      line = content_;
      content_given_ = true;
      length_ = 0;
      last_byte_ = 0;
      return true;
    }
    // An LF alone is an ordinary byte of the line.
    if (content_.size() < record_length_) content_.push_back(kLF);
    ++length_;
    last_byte_ = kLF;
  }
  return false;
}

bool CopyLines::finish(std::string_view& line) {
  start_line();
  if (length_ > 0 && length_ < record_length_ + kWindowExtra && last_byte_ == kEndOfFile) {
    --length_;
    content_.resize(std::min(content_.size(), length_));
  }
  if (length_ == 0) return false;
  line = content_;
  content_given_ = true;
  length_ = 0;
  last_byte_ = 0;
  return true;
}

void tabs_to_spaces(std::string& text) { std::replace(text.begin(), text.end(), '\t', ' '); }

bool is_kept_title(std::string_view text) { return !prefix_less(trim(text), " "); }

}  // namespace hl
