/*
 * Packs the word counts of titles, added in line order, into blocks of variable-length integers,
 * and gives them back by decoding the blocks in that order. A title is stored as the difference
 * from the one before, so a block carries the row and line it starts from and can be decoded
 * alone. Blocks stay in memory up to a bound, then all move to one scratch file. The Matrix Market
 * writer runs over a reader of these blocks, and the parser rebuilds a list through the same add,
 * so sums and spilling need no second path.
 */
#include "platform/store/occurrence_list.h"

#include <fcntl.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/base/run_error.h"
#include "platform/store/catalogue.h"
#include "platform/store/io_status.h"
#include "platform/store/output_file.h"
#include "platform/store/scratch_file.h"

namespace hl {

namespace {

constexpr size_t kBlockBytes = size_t{1} << 20;  // a block closes once it holds this much
constexpr std::string_view kBanner = "%%MatrixMarket matrix coordinate integer general";
constexpr std::string_view kWordsComment = "% words: ";
constexpr std::string_view kTitlesComment = "% titles: ";
constexpr std::string_view kKeptComment = "% titles kept: ";
constexpr std::string_view kLabelComment = "% label ";

// Seven bits a byte, lowest first, with the top bit set on all but the last byte: 300 becomes 0xAC
// 0x02, and a value below 128 takes one byte.
void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Takes one number off the front of `in`, so successive calls walk through a block. The order of
// calls must match the order in which add wrote.
uint64_t get_varint(std::string_view& in) {
  uint64_t v = 0;
  int shift = 0;
  while (!in.empty()) {
    const auto b = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    v |= uint64_t(b & 0x7f) << shift;
    if (b < 0x80) break;
    shift += 7;
  }
  return v;
}

// A label on one comment line: backslash and the bytes below 32 as \xHH.
void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // A raw line feed would end the comment line in the file, and a raw backslash could be taken
    // for the start of an escape when the label is read back.
    if (u < 32 || c == '\\') {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
}

std::string unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the x; a backslash too near the end is copied as it
    // stands. The four characters \x5c give one backslash: i moves by 3 here and by 1 in the loop.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      unsigned value = 0;
      std::from_chars(text.data() + i + 2, text.data() + i + 4, value, 16);
      out += static_cast<char>(value);
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

struct OccurrenceList::Block {
  int64_t first_row = 0;
  int64_t line_base = 0;  // the line before the block's first title
  std::string bytes;      // empty once spilled
  int64_t offset = -1;    // in the scratch file, once spilled
  size_t size = 0;
};

struct OccurrenceList::Spill {
  ScratchFile file;
  int64_t end = 0;
};

// A block closes at an eighth of the memory bound, held between 4096 bytes and 1 MiB. The default
// bound of 16 MiB would give 2 MiB and so is cut to 1 MiB; a bound of 4096 would give 512 and is
// raised to 4096.
OccurrenceList::OccurrenceList(Store& store, int words, size_t memory_bound)
    : labels(static_cast<size_t>(std::max(words, 0))), store_(&store), words_(words),
      memory_bound_(memory_bound), column_sums_(static_cast<size_t>(std::max(words, 0)), 0),
      documents_(static_cast<size_t>(std::max(words, 0)), 0),
      block_bytes_(std::clamp(memory_bound / 8, size_t{4096}, kBlockBytes)) {}

// Defaulted here and not in the header, because destroying or moving the members needs the full
// definitions of Block and Spill.
OccurrenceList::~OccurrenceList() = default;
OccurrenceList::OccurrenceList(OccurrenceList&&) noexcept = default;

bool OccurrenceList::spilled() const { return spill_ != nullptr; }

void OccurrenceList::add(int64_t line, std::span<const Occurrence> words) {
  // An empty open_ marks the start of a block. Even a title without words writes two numbers, so
  // this holds once for each block.
  if (open_.empty()) {
    open_first_row_ = titles_;
    open_line_base_ = last_line_;
  }
  put_varint(open_, static_cast<uint64_t>(line - last_line_));
  // The number of words stands before the words themselves, so the counts above 0 are tallied in a
  // pass of their own.
  size_t n = 0;
  for (const Occurrence& o : words) n += o.count > 0;
  put_varint(open_, n);
  int next = 0;
  for (const Occurrence& o : words) {
    if (o.count == 0) continue;
    put_varint(open_, static_cast<uint64_t>(o.word - next));
    put_varint(open_, o.count - 1u);
    // The next gap counts from the word after this one, so neighbouring words have gap 0.
    next = o.word + 1;
    column_sums_[o.word] += o.count;
    ++documents_[o.word];
  }
  entries_ += static_cast<int64_t>(n);
  last_line_ = line;
  lines_ = std::max(lines_, line);
  ++titles_;
  // Checked after a whole title, so a block may run past its limit but no title is split between
  // two blocks.
  if (open_.size() >= block_bytes_) close_block();
}

void OccurrenceList::set_lines(int64_t lines) { lines_ = std::max(lines, last_line_); }

void OccurrenceList::close_block() {
  if (open_.empty()) return;
  Block block;
  block.first_row = open_first_row_;
  block.line_base = open_line_base_;
  block.size = open_.size();
  block.bytes = std::move(open_);
  // A string that was moved from has no specified content; add relies on open_ being empty to
  // begin a new block.
  open_.clear();
  // Once one block has gone to the scratch file, later ones follow it at once. The open block is
  // not counted in held_bytes_, so it comes on top of the bound.
  if (spill_ != nullptr || held_bytes_ + block.size > memory_bound_) {
    // Beyond the bound every block goes out, the earlier ones first.
    for (Block& b : blocks_)
      if (b.offset < 0) spill(b);
    spill(block);
  } else {
    held_bytes_ += block.size;
  }
  blocks_.push_back(std::move(block));
}

void OccurrenceList::spill(Block& block) {
  Host& host = store_->host();
  const std::string name(catalogue::kCounts);
  if (spill_ == nullptr) {
    auto s = std::make_unique<Spill>();
    retry_io(host, [&] { return ScratchFile::create(store_->env(), store_->dir() / name, O_RDWR, &s->file); },
             [&](const IoStatus& failed) { return create_error(name, failed.code); });
    // Set after the file has been created: if Quit throws out of the loop above, spill_ stays null
    // and the list does not count as spilled.
    spill_ = std::move(s);
  }
  spill_->file.write(host, spill_->end, block.bytes.data(), block.size,
                     [&](const IoStatus& failed) { return write_error(name, failed.code); });
  block.offset = spill_->end;
  spill_->end += static_cast<int64_t>(block.size);
  // The block being closed was never added to held_bytes_, so the subtraction stops at 0: with
  // nothing held, a block of 5000 bytes takes off 0.
  held_bytes_ -= std::min(held_bytes_, block.bytes.size());
  // Swapping with a temporary gives the memory back, where clear() could keep the capacity. The
  // length needed for reading remains in block.size.
  std::string().swap(block.bytes);
}

OccurrenceList::Reader::Reader(const OccurrenceList& list, bool quiet) : list_(list), quiet_(quiet) {}
OccurrenceList::Reader::~Reader() = default;

// Steps through the closed blocks and then the open one, resetting row and line to the block's own
// start. Blocks in memory are viewed and not copied, so the list must not be added to while a
// reader is in use.
bool OccurrenceList::Reader::load_block() {
  const std::vector<Block>& blocks = list_.blocks_;
  if (block_ < blocks.size()) {
    const Block& b = blocks[block_++];
    row_ = b.first_row;
    line_ = b.line_base;
    if (b.offset < 0) {
      bytes_ = b.bytes;
      return true;
    }
    loaded_.resize(b.size);
    const std::string name(catalogue::kCounts);
    StoreEnv& env = list_.store_->env();
    const int fd = list_.spill_->file.fd();
    size_t done = 0;
    // A quiet reader does not touch the host: an interrupted read is simply repeated, and an error
    // or an early end of the file sets failed_. The caller has to look at failed(), since next
    // returns false after the last title as well.
    if (quiet_) {
      while (done < b.size) {
        const ssize_t n = env.pread(fd, loaded_.data() + done, b.size - done, b.offset + int64_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          failed_ = true;
          bytes_ = {};
          return false;
        }
        done += static_cast<size_t>(n);
      }
      bytes_ = loaded_;
      return true;
    }
    Host& host = list_.store_->host();
    // `done` lives outside the attempt, so after an interruption or a Retry the read goes on
    // behind the bytes already fetched.
    retry_io(
        host,
        [&] {
          while (done < b.size) {
            const ssize_t n = env.pread(fd, loaded_.data() + done, b.size - done, b.offset + int64_t(done));
            if (n < 0) return IoStatus::failed("pread");
            // A read of 0 bytes sets no errno, so the code is given explicitly; a stale errno
            // might otherwise be shown.
            if (n == 0) return IoStatus::failed("pread", EIO);
            done += static_cast<size_t>(n);
          }
          return IoStatus::success();
        },
        [&](const IoStatus& failed) { return read_error(name, failed.code); });
    bytes_ = loaded_;
    return true;
  }
  // The block still being filled comes last. Moving block_ beyond blocks.size() marks it as read:
  // with two closed blocks it goes from 2 to 3, and the next call returns false.
  if (block_ == blocks.size() && !list_.open_.empty()) {
    ++block_;
    row_ = list_.open_first_row_;
    line_ = list_.open_line_base_;
    bytes_ = list_.open_;
    return true;
  }
  return false;
}

// Undoes the packing of add, number for number. The differences are added to line_, which
// load_block has set to the line before the block's first title.
bool OccurrenceList::Reader::next(ListedTitle& title) {
  while (bytes_.empty()) {
    if (!load_block()) return false;
  }
  line_ += static_cast<int64_t>(get_varint(bytes_));
  const uint64_t n = get_varint(bytes_);
  words_.resize(n);
  int next = 0;
  for (uint64_t i = 0; i < n; ++i) {
    // Gaps 0 and 1 give words 0 and 2: the second counts from word 1, the one after the first.
    const int word = next + static_cast<int>(get_varint(bytes_));
    const auto count = static_cast<uint16_t>(get_varint(bytes_) + 1);
    words_[i] = Occurrence{static_cast<uint16_t>(word), count};
    next = word + 1;
  }
  title.row = row_++;
  title.line = line_;
  title.words = words_;
  return true;
}

void OccurrenceList::write_matrix_market(std::string_view name, std::string_view word_file,
                                         std::string_view title_file) const {
  OutputFile out(*store_, std::string(name));
  std::string text;
  text += kBanner;
  text += "\n% hl: the count of each word (column, in the order of words.dbf) in each line of\n"
          "% the titles file (row); lines without a word have no entries.\n";
  text += kWordsComment;
  text += word_file;
  text += '\n';
  text += kTitlesComment;
  text += title_file;
  text += '\n';
  // Titles without words leave no entry in the file, so their number would be lost without this
  // comment; the parser takes it back into kept_.
  text += kKeptComment;
  text += std::to_string(titles_);
  text += '\n';
  for (size_t w = 0; w < labels.size(); ++w) {
    if (labels[w].empty()) continue;
    text += kLabelComment;
    text += std::to_string(w + 1);
    text += ' ';
    append_escaped(text, labels[w]);
    text += '\n';
  }
  // Has to follow the comments directly, since the parser takes the first line not starting with %
  // as the size line.
  text += std::to_string(lines_) + ' ' + std::to_string(words_) + ' ' + std::to_string(entries_) + '\n';
  out.write(text);
  text.clear();
  // Each entry is "line word count": the title's line is formatted once for its words,
  // the words and counts straight into the buffer.
  std::string buffer(kBlockBytes + 4096, '\0');
  size_t used = 0;
  char line[24];
  Reader reader(*this);
  for (ListedTitle t; reader.next(t);) {
    const char* line_end = std::to_chars(line, line + sizeof line, t.line).ptr;
    const size_t line_size = static_cast<size_t>(line_end - line);
    for (const Occurrence& o : t.words) {
      // 16 bytes hold the rest of an entry: two numbers of at most 5 digits, two spaces and a line
      // feed make 13. The buffer is emptied before an entry that might not fit, so the writes
      // below need no check of their own.
      if (used + line_size + 16 > buffer.size()) {
        out.write(std::string_view(buffer.data(), used));
        used = 0;
      }
      char* at = buffer.data() + used;
      std::memcpy(at, line, line_size);
      at += line_size;
      *at++ = ' ';
      at = std::to_chars(at, at + 8, o.word + 1).ptr;
      *at++ = ' ';
      at = std::to_chars(at, at + 8, o.count).ptr;
      *at++ = '\n';
      used = static_cast<size_t>(at - buffer.data());
    }
  }
  text.assign(buffer.data(), used);
  out.write(text);
  out.commit();
}

namespace {

// A file's lines, read a block at a time through the store's file access.
class LineSource {
 public:
  // A failed open does not throw; its errno is kept, and the caller must ask error() before the
  // first line.
  LineSource(Store& store, std::string_view name) : env_(store.env()) {
    fd_ = env_.open(store.dir() / name, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) error_ = errno;
  }
  ~LineSource() {
    if (fd_ >= 0) env_.close(fd_);
  }
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  /// 0, or the errno of the failed open or read.
  int error() const { return error_; }
  /// The next line without its line end; false at the end or on an error.
  bool next(std::string_view& line) {
    // The line returned is a view into buffer_, valid until the next call, which may shift or
    // regrow the buffer.
    for (;;) {
      const size_t end = buffer_.find('\n', at_);
      if (end != std::string::npos) {
        line = std::string_view(buffer_).substr(at_, end - at_);
        at_ = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
      }
      // At the end of the file, bytes after the last line feed are given out as one more line
      // before false is returned.
      if (eof_ || error_ != 0) {
        if (at_ >= buffer_.size()) return false;
        line = std::string_view(buffer_).substr(at_);
        at_ = buffer_.size();
        return true;
      }
      // Drops the lines already given out and keeps the unfinished one at the front, so a line
      // that crosses two reads is joined. The buffer thus holds about one block plus that line.
      buffer_.erase(0, at_);
      at_ = 0;
      const size_t kept = buffer_.size();
      buffer_.resize(kept + kBlock);
      ssize_t n;
      do n = env_.read(fd_, buffer_.data() + kept, kBlock);
      while (n < 0 && errno == EINTR);
      if (n < 0) error_ = errno;
      buffer_.resize(kept + static_cast<size_t>(std::max<ssize_t>(n, 0)));
      eof_ = n == 0;
    }
  }

 private:
  static constexpr size_t kBlock = size_t{1} << 20;
  StoreEnv& env_;
  int fd_ = -1;
  int error_ = 0;
  bool eof_ = false;
  std::string buffer_;
  size_t at_ = 0;
};

// Blanks are skipped by hand because from_chars accepts none. A number too large for 64 bits fails
// like a missing one, and `value` then stays as it was.
bool take_number(std::string_view& in, int64_t& value) {
  while (!in.empty() && (in.front() == ' ' || in.front() == '\t')) in.remove_prefix(1);
  const auto r = std::from_chars(in.data(), in.data() + in.size(), value);
  if (r.ec != std::errc() || r.ptr == in.data()) return false;
  in.remove_prefix(static_cast<size_t>(r.ptr - in.data()));
  return true;
}

}  // namespace

// Stops at the first thing wrong and returns null with the file name and the reason. Entries are
// gathered row by row and handed to add as whole titles.
std::unique_ptr<OccurrenceList> OccurrenceList::read_matrix_market(Store& store, std::string_view name,
                                                                   std::string* problem,
                                                                   size_t memory_bound) {
  const auto fail = [&](std::string what) -> std::unique_ptr<OccurrenceList> {
    if (problem != nullptr) *problem = std::string(name) + ": " + what;
    return nullptr;
  };
  LineSource in(store, name);
  const auto read_failed = [&] { return fail(std::strerror(in.error())); };
  std::string_view line;
  if (in.error() != 0) return read_failed();
  if (!in.next(line) || line != kBanner) {
    if (in.error() != 0) return read_failed();
    return fail("not a Matrix Market coordinate file of integers");
  }
  int64_t kept = -1;
  std::vector<std::pair<int64_t, std::string>> labels;
  for (;;) {
    if (!in.next(line)) return in.error() != 0 ? read_failed() : fail("no size line");
    if (line.empty() || line.front() != '%') break;
    if (line.starts_with(kKeptComment)) {
      std::string_view rest = line.substr(kKeptComment.size());
      if (!take_number(rest, kept)) kept = -1;
    } else if (line.starts_with(kLabelComment)) {
      std::string_view rest = line.substr(kLabelComment.size());
      int64_t w = 0;
      if (take_number(rest, w) && !rest.empty() && rest.front() == ' ')
        labels.emplace_back(w, unescaped(rest.substr(1)));
    }
  }
  int64_t rows = 0, columns = 0, entries = 0;
  // `size` views the line source's buffer, so its numbers must be taken before the next line is
  // read.
  std::string_view size = line;
  if (!take_number(size, rows) || !take_number(size, columns) || !take_number(size, entries) ||
      rows < 0 || columns < 0 || columns > kMostWords || entries < 0)
    return fail("the size line is not ROWS COLUMNS ENTRIES with at most 1024 columns");
  auto list = std::make_unique<OccurrenceList>(store, static_cast<int>(columns), memory_bound);
  for (const auto& [w, text] : labels)
    if (w >= 1 && w <= columns) list->labels[static_cast<size_t>(w - 1)] = text;
  std::vector<Occurrence> title;
  int64_t title_line = 0;
  int64_t previous_word = 0;
  // Rows start at 1, so a title_line of 0 means that no entry has been seen and there is nothing
  // to add.
  const auto flush = [&] {
    if (title_line > 0) list->add(title_line, title);
    title.clear();
  };
  for (int64_t e = 0; e < entries; ++e) {
    std::string_view entry;
    if (!in.next(entry)) return in.error() != 0 ? read_failed() : fail("fewer entries than its size line gives");
    int64_t i = 0, j = 0, v = 0;
    if (!take_number(entry, i) || !take_number(entry, j) || !take_number(entry, v))
      return fail("entry " + std::to_string(e + 1) + " is not three whole numbers");
    // The upper limit of v is what a uint16_t count can hold. A value of 0 is refused here, as add
    // would silently drop it.
    if (i < 1 || i > rows || j < 1 || j > columns || v < 1 || v > 65535)
      return fail("entry " + std::to_string(e + 1) + " lies outside the matrix");
    // Rows must not fall and columns must rise within a row, which also refuses a repeated entry.
    // The packing in add depends on this: the same word twice would give a gap of -1.
    if (i < title_line || (i == title_line && j <= previous_word))
      return fail("the entries are not in the order of rows and columns");
    if (i != title_line) {
      flush();
      title_line = i;
    }
    title.push_back(Occurrence{static_cast<uint16_t>(j - 1), static_cast<uint16_t>(v)});
    // Compared only within the same row, so it needs no reset when a new row begins.
    previous_word = j;
  }
  // No later row follows to push out the last title, so it is added here.
  flush();
  // Brings back the lines after the last title with a word, which have no entries. This comes
  // after the last add because set_lines does not go below the last title's line.
  list->set_lines(rows);
  // Without the comment, kept_ stays -1 and titles() counts just the titles that have entries.
  if (kept >= 0) list->kept_ = kept;
  return list;
}

}  // namespace hl
