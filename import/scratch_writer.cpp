/*
 * Collects output in memory and writes it to a scratch file at offset_, which advances by what was
 * really written. Failures go to the host, and when raise returns the operation is tried again.
 */
#include "import/scratch_writer.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/store/io_status.h"
#include "platform/store/scratch_file.h"

namespace hl::import {

ScratchWriter::ScratchWriter(StoreEnv& env, Host& host, const std::filesystem::path& beside)
    : env_(env), host_(host), name_(beside.filename().string()) {
  buffer_.reserve(kBlock + 4096);
  while ((fd_ = create_scratch(env_, beside, O_RDWR, &path_)) < 0) host_.raise(create_error(name_, errno));
}

ScratchWriter::~ScratchWriter() {
  // fd_ is -1 after release(), when the file belongs to its new owner and must not be removed.
  if (fd_ < 0) return;
  env_.close(fd_);
  env_.unlink(path_);
}

void ScratchWriter::flush() {
  const char* data = buffer_.data();
  size_t size = buffer_.size();
  while (size > 0) {
    const ssize_t n = env_.pwrite(fd_, data, size, offset_);
    // A write of zero bytes sets no errno, so it is reported as a full disk.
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

size_t ScratchWriter::read_at(int64_t at, char* data, size_t size) {
  ssize_t n = 0;
  // End of file counts as a failure, so a caller that loops gets at least one byte.
  retry_io(
      host_,
      [&] {
        n = env_.pread(fd_, data, size, at);
        if (n < 0) return IoStatus::failed("pread");
        return n == 0 ? IoStatus::failed("pread", EIO) : IoStatus::success();  // cut short
      },
      [&](const IoStatus& failed) { return read_error(name_, failed.code); });
  return size_t(n);
}

}  // namespace hl::import
