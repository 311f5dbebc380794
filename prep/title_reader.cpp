// Interim reader: the whole file in memory (replaced by the streaming reader).
#include "prep/title_reader.h"

#include <cstring>
#include <string>

#include "platform/store/catalogue.h"
#include "values/text.h"

namespace hl {

class TitleReader::Impl {
 public:
  Impl(Store& store, const std::filesystem::path& file, Source source, InputReader::OnOpenError e)
      : in_(store.env(), store.host(), store.dir() / file, file.string(), e) {
    if (!in_.is_open()) return;
    size_ = in_.size();
    std::string raw;
    for (std::string_view b = in_.next_block(); !b.empty(); b = in_.next_block()) raw.append(b);
    read_ = static_cast<int64_t>(raw.size());
    if (source == Source::kText) {
      const bool any_lf = raw.find('\n') != std::string::npos;
      const bool any_cr = raw.find('\r') != std::string::npos;
      std::string out;
      bool open_cr = false;
      auto put = [&](char c) {
        if (c != '\r') {
          open_cr = false;
        } else if (std::exchange(open_cr, !open_cr)) {
          return;
        }
        out += c;
      };
      for (char c : raw) {
        if (c == '\n') put('\r');
        put(c);
      }
      while (!out.empty() && out.back() == ' ') out.pop_back();
      if (!any_lf && any_cr) {
        std::string lines;
        for (char c : out) {
          lines += c;
          if (c == '\r') lines += '\n';
        }
        out.swap(lines);
      }
      raw.swap(out);
    }
    data_ = std::move(raw);
  }

  bool next(TitleLine& line) {
    const size_t width = catalogue::kTitleWidth;
    if (at_ >= data_.size()) return false;
    size_t end = data_.find("\r\n", at_);
    std::string_view content;
    if (end == std::string::npos) {
      content = std::string_view(data_).substr(at_);
      at_ = data_.size();
      if (!content.empty() && content.size() < width + 4 && content.back() == 26) content.remove_suffix(1);
      if (content.empty()) return false;
    } else {
      content = std::string_view(data_).substr(at_, end - at_);
      at_ = end + 2;
    }
    text_.assign(content.substr(0, std::min(content.size(), width)));
    for (char& c : text_)
      if (c == '\t') c = ' ';
    line.number = ++number_;
    line.text = text_;
    std::string padded = text_;
    line.kept = !prefix_less(trim(padded), " ");
    return true;
  }

  bool is_open() const { return in_.is_open(); }
  int64_t read_ = 0, size_ = 0;

 private:
  InputReader in_;
  std::string data_;
  size_t at_ = 0;
  int64_t number_ = 0;
  std::string text_;
};

TitleReader::TitleReader(Store& store, const std::filesystem::path& file, Source source,
                         InputReader::OnOpenError on_open_error)
    : impl_(std::make_unique<Impl>(store, file, source, on_open_error)) {}
TitleReader::~TitleReader() = default;
bool TitleReader::is_open() const { return impl_->is_open(); }
bool TitleReader::next(TitleLine& line) { return impl_->next(line); }
int64_t TitleReader::bytes_read() const { return impl_->read_; }
int64_t TitleReader::size() const { return impl_->size_; }

}  // namespace hl
