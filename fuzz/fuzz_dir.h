// A working directory for the fuzz targets that write files: one per process, in memory
// where the system offers it (/dev/shm), removed when the process ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace hl::fuzz {

class FuzzDir {
 public:
  FuzzDir() {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string templ = base + "/hl-fuzz-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) ::abort();
    path_ = templ;
  }
  ~FuzzDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream(path_ / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

/// The directory of this process.
inline const FuzzDir& fuzz_dir() {
  static FuzzDir dir;
  return dir;
}

}  // namespace hl::fuzz
