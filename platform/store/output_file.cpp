#include "platform/store/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/store/table.h"

namespace hl {

namespace {

constexpr size_t kBlock = size_t{1} << 20;
constexpr int kScratchNames = 100;

// A new file beside `path` under a name no file has, so that no other file is replaced
// while this one is written. -1 with errno set when none can be made.
int create_scratch(StoreEnv& env, const std::filesystem::path& path,
                   std::filesystem::path* scratch) {
  for (int i = 0; i < kScratchNames; ++i) {
    std::filesystem::path name = path;
    name += i == 0 ? std::string(".hl-new") : ".hl-new" + std::to_string(i);
    int fd = env.open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd >= 0) {
      *scratch = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

int replace_check(StoreEnv&, const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return 0;  // a symlink, FIFO or device node: the name is replaced
  // A file without write permission is the user's to keep, also for root.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

OutputFile::OutputFile(StoreEnv& env, Host& host, std::filesystem::path dir, std::string name,
                       int create_sub_code, int write_sub_code)
    : env_(env), host_(host), dir_(std::move(dir)), name_(std::move(name)),
      write_sub_code_(write_sub_code) {
  buffer_.reserve(kBlock);
  for (;;) {
    int err = replace_check(env_, dir_ / name_);
    if (err == 0 && (fd_ = create_scratch(env_, dir_ / name_, &scratch_)) >= 0) break;
    if (err == 0) err = errno;
    host_.raise(create_error(name_, err, create_sub_code));  // Retry returns; Quit throws
  }
}

OutputFile::OutputFile(Store& store, std::string name, int create_sub_code, int write_sub_code)
    : OutputFile(store.env(), store.host(), store.dir(), std::move(name), create_sub_code,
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

}  // namespace hl
