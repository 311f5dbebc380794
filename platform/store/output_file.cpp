#include "platform/store/output_file.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/store/table.h"

namespace hl {

namespace {
constexpr size_t kBlock = size_t{1} << 20;
}  // namespace

OutputFile::OutputFile(StoreEnv& env, Host& host, std::filesystem::path dir, std::string name,
                       int create_sub_code, int write_sub_code)
    : env_(env), host_(host), dir_(std::move(dir)), name_(std::move(name)),
      write_sub_code_(write_sub_code) {
  buffer_.reserve(kBlock);
  for (;;) {
    int err = replace_check(env_, dir_ / name_);
    if (err == 0 && (fd_ = create_scratch(env_, dir_ / name_, O_WRONLY, &scratch_)) >= 0) break;
    if (err == 0) err = errno;
    host_.raise(create_error(name_, err, create_sub_code));  // Retry returns; Quit throws
  }
}

namespace {
// The store's file access, once the store may write `name` in its directory.
StoreEnv& env_for_writing(Store& store, const std::string& name) {
  store.claim_directory(name);
  return store.env();
}
}  // namespace

OutputFile::OutputFile(Store& store, std::string name, int create_sub_code, int write_sub_code)
    : OutputFile(env_for_writing(store, name), store.host(), store.dir(), name, create_sub_code,
                 write_sub_code) {}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  env_.close(fd_);
  env_.unlink(scratch_);
}

void OutputFile::write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBlock) {
    flush();
    if (bytes.size() >= kBlock) return write_out(bytes.data(), bytes.size());
  }
  buffer_.append(bytes);
}

void OutputFile::flush() {
  write_out(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void OutputFile::write_out(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = env_.pwrite(fd_, data, size, offset_);
    if (n <= 0) {
      host_.raise(write_error(name_, n < 0 ? errno : ENOSPC, write_sub_code_));
      continue;  // Retry writes the rest again
    }
    data += n;
    size -= size_t(n);
    offset_ += n;
  }
}

void OutputFile::commit() {
  if (fd_ < 0) return;
  flush();
  while (env_.rename(scratch_, dir_ / name_) != 0)
    host_.raise(write_error(name_, errno, write_sub_code_));
  env_.close(std::exchange(fd_, -1));
}

void OutputFile::adopt(int fd, std::filesystem::path scratch, int64_t size) {
  if (fd_ >= 0) {
    env_.close(fd_);
    env_.unlink(scratch_);
  }
  buffer_.clear();
  fd_ = fd;
  scratch_ = std::move(scratch);
  offset_ = size;
}

}  // namespace hl
