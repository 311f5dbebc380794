/*
 * Builds a new file under a scratch name, then renames it into place or deletes it. create_scratch
 * finds a free name, and ScratchFile owns the descriptor and that name. A non-empty scratch_ means
 * the file is not committed: try_commit clears it after the rename, and close unlinks it if still
 * set. is_scratch_name checks the pattern create_scratch builds, so the two must change together.
 */
#include "platform/store/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

namespace hl {

namespace {
constexpr int kScratchNames = 100;
}  // namespace

int replace_check(StoreEnv& env, const std::filesystem::path& path) {
  struct stat st {};
  // The link itself is examined, so a symlink to a directory or a read-only file does not block
  // the replacement.
  if (env.stat(kNoDirectory, path, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return 0;  // a symlink, FIFO or device node: the name is replaced
  // A file without write permission is the user's to keep, also for root.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  // Some write bit is set, but perhaps not one that applies to this user.
  return env.access(kNoDirectory, path, W_OK) == 0 ? 0 : errno;
}

namespace {

constexpr std::string_view kScratchMark = ".hl-new-";
constexpr size_t kRunIdDigits = 16;

// The mark of this process's scratch names: random, so that a name with it is hl's, made by
// some run, and never a file of the user's.
const std::string& run_id() {
  static const std::string id = [] {
    std::random_device random;
    const uint64_t value = (uint64_t{random()} << 32) ^ random() ^ uint64_t(::getpid());
    char text[kRunIdDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return std::string(text);
  }();
  return id;
}

}  // namespace

bool is_scratch_name(std::string_view name) {
  // The search starts at the last place where the 8-character mark still leaves room for 16
  // digits. In text.txt.hl-new-fedcba9876543210-2, 34 characters long, that is 34 - 16 - 8 = 10,
  // and the mark is found at 8.
  const size_t at = name.rfind(kScratchMark, name.size() > kRunIdDigits + kScratchMark.size()
                                                  ? name.size() - kRunIdDigits - kScratchMark.size()
                                                  : 0);
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view rest = name.substr(at + kScratchMark.size());
  if (rest.size() < kRunIdDigits) return false;
  for (char c : rest.substr(0, kRunIdDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  rest.remove_prefix(kRunIdDigits);
  if (rest.empty()) return true;
  if (rest.size() < 2 || rest[0] != '-') return false;
  for (char c : rest.substr(1))
    if (c < '0' || c > '9') return false;
  return true;
}

int create_scratch(StoreEnv& env, const std::filesystem::path& path, int access,
                   std::filesystem::path* scratch) {
  for (int i = 0; i < kScratchNames; ++i) {
    std::filesystem::path name = path;
    name += std::string(kScratchMark) + run_id();
    if (i > 0) name += "-" + std::to_string(i);
    // O_EXCL joins the test for a free name with the creation, so an existing file or symlink is
    // never opened.
    int fd = env.open(name, access | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd >= 0) {
      *scratch = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

ScratchFile::ScratchFile(StoreEnv& env, int fd, std::filesystem::path path,
                         std::filesystem::path scratch)
    : env_(&env), fd_(fd), path_(std::move(path)), scratch_(std::move(scratch)) {}

IoStatus ScratchFile::create(StoreEnv& env, const std::filesystem::path& path, int access,
                             ScratchFile* out) {
  std::filesystem::path scratch;
  const int fd = create_scratch(env, path, access, &scratch);
  if (fd < 0) return IoStatus::failed("open");
  *out = ScratchFile(env, fd, path, std::move(scratch));
  return IoStatus::success();
}

// The source must end without a descriptor or scratch name, or its destructor would close and
// unlink the file now owned here.
ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : env_(other.env_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)),
      scratch_(std::exchange(other.scratch_, {})) {}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
  if (this != &other) {
    // Must come before env_ changes, since the old file is closed and removed through its own
    // env_.
    close();
    env_ = other.env_;
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    scratch_ = std::exchange(other.scratch_, {});
  }
  return *this;
}

IoStatus ScratchFile::try_write(int64_t offset, const char* data, size_t size) {
  return write_all(*env_, fd_, offset, data, size);
}

IoStatus write_all(StoreEnv& env, int fd, int64_t offset, const char* data, size_t size) {
  while (size > 0) {
    // A write may be short: 10 bytes at offset 100 with n = 4 continue with 6 bytes at 104.
    const ssize_t n = env.pwrite(fd, data, size, offset);
    if (n < 0) return IoStatus::failed("pwrite");
    if (n == 0) return IoStatus::failed("pwrite", ENOSPC);
    data += n;
    size -= size_t(n);
    offset += n;
  }
  return IoStatus::success();
}

IoStatus ScratchFile::try_commit() {
  if (scratch_.empty()) return IoStatus::success();
  // A failed rename leaves scratch_ set, so the call can be repeated and close still removes the
  // file.
  if (env_->rename(scratch_, path_) != 0) return IoStatus::failed("rename");
  scratch_.clear();
  return IoStatus::success();
}

// Both members are reset as they are used, so a second call does nothing.
void ScratchFile::close() noexcept {
  if (fd_ >= 0) env_->close(std::exchange(fd_, -1));
  if (!scratch_.empty()) env_->unlink(std::exchange(scratch_, {}));
}

}  // namespace hl
