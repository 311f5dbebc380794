// The text that a run of cells holding the text of 0 gives in a line of a delimited or
// network file: each field's own text followed by the separator, made once, so that any
// run of such fields is appended in one copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hl {

class ZeroLine {
 public:
  /// `texts[f]` is what field f's text of 0 is written as.
  ZeroLine(const std::vector<std::string>& texts, char separator) {
    for (const std::string& text : texts) {
      offsets_.push_back(line_.size());
      line_ += text;
      line_ += separator;
    }
    offsets_.push_back(line_.size());
  }

  /// Appends the texts of fields [from, to), each followed by the separator.
  void append(int from, int to, std::string& out) const {
    if (from >= to) return;
    const size_t begin = offsets_[static_cast<size_t>(from)];
    out.append(line_, begin, offsets_[static_cast<size_t>(to)] - begin);
  }

 private:
  std::string line_;
  std::vector<size_t> offsets_;
};

}  // namespace hl
