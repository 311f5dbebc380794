#include "platform/store/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace hl {

namespace {
constexpr int kScratchNames = 100;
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

int create_scratch(StoreEnv& env, const std::filesystem::path& path, int access,
                   std::filesystem::path* scratch) {
  for (int i = 0; i < kScratchNames; ++i) {
    std::filesystem::path name = path;
    name += i == 0 ? std::string(".hl-new") : ".hl-new" + std::to_string(i);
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

}  // namespace hl
