#include "similarity/delimited_draft.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/store/scratch_file.h"

namespace hl {

namespace {
constexpr size_t kBlock = size_t{1} << 20;
}  // namespace

DelimitedDraft::DelimitedDraft(Store& store, std::string_view file, double floor)
    : env_(store.env()), file_(file), floor_(floor) {
  fd_ = create_scratch(env_, store.dir() / file_, O_RDWR, &scratch_);
  if (fd_ < 0) given_up_ = true;
  buffer_.reserve(kBlock);
}

DelimitedDraft::~DelimitedDraft() { give_up(); }

void DelimitedDraft::give_up() {
  given_up_ = true;
  if (fd_ < 0) return;
  env_.close(fd_);
  env_.unlink(scratch_);
  fd_ = -1;
}

void DelimitedDraft::row(const RowCells& layout, std::string_view cells,
                         const std::vector<NonzeroCell>& other_than_zero_text) {
  if (given_up_) return;
  if (!lines_) {
    layout_.emplace(layout);
    lines_ = std::make_unique<DelimitedLines>(*layout_, floor_);
  }
  lines_->line(cells, other_than_zero_text, line_, floored_);
  if (!floored_.empty()) return give_up();  // the export writes the floor into the table
  ++rows_;
  if (buffer_.size() + line_.size() > kBlock) flush();
  buffer_ += line_;
}

void DelimitedDraft::flush() {
  // A draft that cannot be written is given up: the export writes the file itself.
  if (!given_up_ && !write_all(env_, fd_, size_, buffer_.data(), buffer_.size()).ok()) give_up();
  if (!given_up_) size_ += int64_t(buffer_.size());
  buffer_.clear();
}

bool DelimitedDraft::ready(int64_t rows) {
  if (!given_up_) flush();
  return !given_up_ && rows_ == rows;
}

void DelimitedDraft::hand_over(OutputFile& out) {
  out.adopt(fd_, scratch_, size_);
  fd_ = -1;
  given_up_ = true;  // the lines are out's now
}

}  // namespace hl
