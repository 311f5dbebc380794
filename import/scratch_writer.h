// A fresh file beside an output's name that holds its lines until the run knows which
// to keep; it is then renamed into place as it is, or copied without the dropped lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/host.h"
#include "platform/store/store_env.h"

namespace hl::import {

class ScratchWriter {
 public:
  ScratchWriter(StoreEnv& env, Host& host, const std::filesystem::path& beside);
  ~ScratchWriter();
  ScratchWriter(const ScratchWriter&) = delete;
  ScratchWriter& operator=(const ScratchWriter&) = delete;

  void write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kBlock) flush();
  }
  void flush();
  /// Up to `size` bytes at `at`, at least one: the failures go to the host.
  size_t read_at(int64_t at, char* data, size_t size);
  int64_t size() const { return offset_ + int64_t(buffer_.size()); }
  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  /// Hands the file over (to OutputFile::adopt); it is no longer removed here.
  void release() { fd_ = -1; }
  /// Calls `line` for every line written, without its LF. A failed read raises the read
  /// error (Retry reads again); a file shorter than was written reads as EIO.
  template <typename Each>
  void each_line(Each line);

 private:
  static constexpr size_t kBlock = size_t{1} << 20;
  StoreEnv& env_;
  Host& host_;
  std::string name_;
  std::filesystem::path path_;
  int fd_ = -1;
  int64_t offset_ = 0;
  std::string buffer_;
};

template <typename Each>
void ScratchWriter::each_line(Each line) {
  flush();
  std::string block(kBlock, '\0');
  std::string carry;
  for (int64_t at = 0; at < offset_;) {
    const size_t n = read_at(at, block.data(), size_t(std::min<int64_t>(offset_ - at, int64_t(block.size()))));
    at += int64_t(n);
    std::string_view data(block.data(), n);
    size_t start = 0;
    for (size_t lf; (lf = data.find('\n', start)) != std::string_view::npos; start = lf + 1) {
      if (!carry.empty()) {
        carry.append(data.substr(start, lf - start));
        line(std::string_view(carry));
        carry.clear();
      } else {
        line(data.substr(start, lf - start));
      }
    }
    carry.append(data.substr(start));
  }
}

}  // namespace hl::import
