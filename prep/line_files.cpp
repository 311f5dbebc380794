#include "prep/line_files.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "platform/formats/end_of_file.h"
#include "platform/store/output_file.h"
#include "prep/input_reader.h"

namespace hl {

namespace {

constexpr std::size_t kChunk = 512;           // one read of the normaliser
constexpr std::size_t kWindowExtra = 4;       // read window = record length + 4
constexpr char kCR = 13;
constexpr char kLF = 10;

/// One chunk's line ends: every LF becomes CR LF, then every CR CR pair, scanned from the
/// left without overlap, becomes one CR. The scan goes on across chunks: `open_cr` tells
/// whether the last CR written may still pair with the next one, so that a CR LF or CR CR
/// split between two chunks comes out as it does within one. `out` holds at least
/// 2 * size bytes; returns the length of the result.
std::size_t normalise_chunk(const char* chunk, std::size_t size, char* out, bool& open_cr) {
  if (!std::memchr(chunk, kLF, size) && !std::memchr(chunk, kCR, size)) {
    std::memcpy(out, chunk, size);
    if (size > 0) open_cr = false;
    return size;
  }
  std::size_t n = 0;
  auto put = [&](char c) {
    if (c != kCR) {
      open_cr = false;
    } else if (std::exchange(open_cr, !open_cr)) {
      return;  // the second CR of a pair
    }
    out[n++] = c;
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (chunk[i] == kLF) put(kCR);
    put(chunk[i]);
  }
  return n;
}

/// The copy of a file without any LF, whose lines end in CR alone: every CR of `copy`
/// becomes CR LF, read and written a block at a time.
void end_lines_at_cr(Store& store, const std::string& copy) {
  InputReader in(store.env(), store.host(), store.dir() / copy, copy,
                 InputReader::OnOpenError::kRetryOrQuit);
  OutputFile out(store, copy);
  std::string lines;
  for (std::string_view block = in.next_block(); !block.empty(); block = in.next_block()) {
    lines.clear();
    for (char c : block) {
      lines += c;
      if (c == kCR) lines += kLF;
    }
    out.write(lines);
  }
  out.commit();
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

void normalise_line_ends(Store& store, const std::filesystem::path& input, std::string copy) {
  InputReader in(store.env(), store.host(), store.dir() / input, input.string(),
                 InputReader::OnOpenError::kRetryOrQuit);
  // Written beside the name and put in place whole, so that also a copy onto its own
  // input reads the input to its end.
  OutputFile out(store, copy);
  char normalised[2 * kChunk];
  char chunk[kChunk];
  bool open_cr = false;
  bool any_lf = false;
  bool any_cr = false;
  for (;;) {
    std::memset(chunk, ' ', kChunk);
    std::size_t n = in.read(chunk, kChunk);
    if (!any_lf) {
      any_lf = std::memchr(chunk, kLF, n) != nullptr;
      any_cr = any_cr || std::memchr(chunk, kCR, n) != nullptr;
    }
    std::size_t length = normalise_chunk(chunk, kChunk, normalised, open_cr);
    if (n < kChunk) {
      while (length > 0 && normalised[length - 1] == ' ') --length;
      out.write({normalised, length});
      break;
    }
    out.write({normalised, length});
  }
  out.commit();
  // Only when the whole input held no LF is it known to end its lines in CR alone; the
  // copy, already in place, is then read once more. A CR in a file with LFs stays a byte.
  if (!any_lf && any_cr) end_lines_at_cr(store, copy);
}

void import_lines(Table& table, const std::filesystem::path& copy) {
  Store& store = table.store();
  InputReader in(store.env(), table.host(), store.dir() / copy, copy.filename().string(),
                 InputReader::OnOpenError::kMayGiveUp);
  if (!in.is_open()) return;

  std::size_t record_length = 0;
  for (int f = 1; f <= table.field_count(); ++f) {
    record_length += static_cast<std::size_t>(table.field(f).width);
  }
  const std::size_t window = record_length + kWindowExtra;

  // A line is every byte up to its CR LF; only its first record-length bytes are kept, so
  // a line of any length costs one bounded buffer.
  const int64_t copy_size = in.size();
  const std::string stage = "Importing " + copy.filename().string() + ", bytes";
  int64_t bytes_read = 0;
  std::string content;
  content.reserve(record_length);
  std::size_t line_length = 0;  // bytes of the current line seen so far, a CR included
  bool after_cr = false;
  char last_byte = 0;
  for (std::string_view block = in.next_block(); !block.empty(); block = in.next_block()) {
    table.host().progress(stage, bytes_read, copy_size);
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
