#include "prep/title_reader.h"

#include <cstring>
#include <optional>

#include "platform/store/catalogue.h"
#include "prep/line_rules.h"

namespace hl {

namespace {

constexpr int64_t kLinesPerPoll = 4096;

/// Whether the file holds an LF, looked for from its start up to the first one.
bool holds_lf(Store& store, const std::filesystem::path& path, const std::string& name,
              InputReader::OnOpenError on_open_error) {
  InputReader scan(store.env(), store.host(), path, name, on_open_error);
  for (std::string_view block = scan.next_block(); !block.empty(); block = scan.next_block()) {
    if (std::memchr(block.data(), '\n', block.size())) return true;
  }
  return false;
}

}  // namespace

class TitleReader::Impl {
 public:
  Impl(Store& store, const std::filesystem::path& file, Source source,
       InputReader::OnOpenError on_open_error, std::size_t width)
      : store_(store),
        in_(store.env(), store.host(), store.dir() / file, file.string(), on_open_error),
        lines_(width) {
    if (!in_.is_open() || source == Source::kCopy) return;
    normalised_.emplace(in_);
    // Whether the lines end at CR alone is the whole file's affair: only a file without
    // any LF ends them there. The first block nearly always answers it; else the file is
    // opened once more and looked through, which a pipe cannot give twice.
    const std::string_view head = in_.peek();
    cr_lines_ = !head.empty() && !std::memchr(head.data(), '\n', head.size()) &&
                !holds_lf(store, store.dir() / file, file.string(), on_open_error);
  }

  bool is_open() const { return in_.is_open(); }
  int64_t bytes_read() const { return normalised_ ? normalised_->bytes_read() : bytes_read_; }
  int64_t size() const { return in_.size(); }

  bool next(TitleLine& line) {
    std::string_view text;
    while (!lines_.next(pending_, text)) {
      if (!at_end_ && fill()) continue;
      at_end_ = true;
      if (finished_) return false;
      finished_ = true;
      if (!lines_.finish(text)) return false;
      break;
    }
    if (++number_ % kLinesPerPoll == 0) store_.host().poll_cancel();
    if (text.find('\t') != std::string_view::npos) {
      tabbed_.assign(text);
      tabs_to_spaces(tabbed_);
      text = tabbed_;
    }
    line.number = number_;
    line.text = text;
    line.kept = is_kept_title(text);
    return true;
  }

 private:
  /// The next piece of the copy into pending_; false at the end of the file.
  bool fill() {
    std::string_view piece;
    if (normalised_) {
      piece = normalised_->next();
    } else {
      piece = in_.next_block();
      bytes_read_ += static_cast<int64_t>(piece.size());
    }
    if (piece.empty()) return false;
    if (cr_lines_) {
      end_lines_at_cr(piece, cr_lf_);
      piece = cr_lf_;
    }
    pending_ = piece;
    return true;
  }

  Store& store_;
  InputReader in_;
  std::optional<NormalisedInput> normalised_;  // text.txt: its line ends made those of the copy
  bool cr_lines_ = false;                      // a file without LF: every CR ends a line
  CopyLines lines_;
  std::string_view pending_;  // what is left of the piece read last
  std::string cr_lf_;         // a piece of a CR-only file with an LF after every CR
  std::string tabbed_;        // a line with tabs, as spaces
  bool at_end_ = false;    // the file is read to its end
  bool finished_ = false;  // and its last line taken
  int64_t number_ = 0;
  int64_t bytes_read_ = 0;
};

TitleReader::TitleReader(Store& store, const std::filesystem::path& file, Source source,
                         InputReader::OnOpenError on_open_error, std::size_t width)
    : impl_(std::make_unique<Impl>(store, file, source, on_open_error, width)) {}

TitleReader::~TitleReader() = default;

bool TitleReader::is_open() const { return impl_->is_open(); }
bool TitleReader::next(TitleLine& line) { return impl_->next(line); }
int64_t TitleReader::bytes_read() const { return impl_->bytes_read(); }
int64_t TitleReader::size() const { return impl_->size(); }

}  // namespace hl
