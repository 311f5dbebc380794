/*
 * Creates the scratch file, writes the buffered bytes to it, and closes and removes it at the end
 * unless release() was called.
 */
#include "import/scratch_writer.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/store/scratch_file.h"

namespace hl::import {

ScratchWriter::ScratchWriter(StoreEnv& env, Host& host, const std::filesystem::path& beside)
    : env_(env), host_(host), name_(beside.filename().string()) {
  // write() flushes only after an append reaches kBlock, so the slack absorbs a last line of up to
  // 4096 bytes without reallocating.
  buffer_.reserve(kBlock + 4096);
  while ((fd_ = create_scratch(env_, beside, O_RDWR, &path_)) < 0) host_.raise(create_error(name_, errno));
}

ScratchWriter::~ScratchWriter() {
  if (fd_ < 0) return;
  env_.close(fd_);
  env_.unlink(path_);
}

void ScratchWriter::flush() {
  const char* data = buffer_.data();
  size_t size = buffer_.size();
  while (size > 0) {
    const ssize_t n = env_.pwrite(fd_, data, size, offset_);
    // When raise() returns, the loop tries again from the first unwritten byte; a write of nothing
    // is reported as a full disk.
    if (n <= 0) {
      host_.raise(write_error(name_, n < 0 ? errno : ENOSPC));
      continue;
    }
    data += n;
    size -= size_t(n);
    offset_ += n;
  }
  buffer_.clear();
}

}  // namespace hl::import
