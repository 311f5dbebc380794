// Runs the hl binary in a fresh temporary directory with piped keys, for end-to-end tests.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/testing/test_dir.h"

namespace hl::testing {

/// A temporary working directory, removed when the runner goes.
class HlRunner {
 public:
  HlRunner() { std::filesystem::create_directory(dir_ / "run"); }
  HlRunner(const HlRunner&) = delete;
  HlRunner& operator=(const HlRunner&) = delete;

  /// The working directory in which hl runs.
  std::filesystem::path dir() const { return dir_ / "run"; }

  void write_file(const std::string& name, std::string_view bytes) const {
    std::ofstream out(dir() / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string read_file(const std::string& name) const {
    std::ifstream in(dir() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(dir() / name);
  }

  struct Result {
    int status = -1;  ///< exit status, or 128 + signal
    std::string out;
    std::string err;
  };

  /// How hl is started.
  struct Options {
    /// RLIMIT_FSIZE in bytes, with SIGXFSZ ignored, so that a write past it fails (EFBIG).
    std::optional<rlim_t> file_size_limit;
  };

  /// Starts hl with `keys` as its standard input; standard output and error are files.
  /// Returns its process id, for finish().
  pid_t start(std::string_view keys, const Options& options = {}) const {
    write_bytes(dir_ / "keys", keys);
    const std::string run_dir = dir().string();
    const std::string keys_file = (dir_ / "keys").string();
    const std::string out_file = (dir_ / "stdout").string();
    const std::string err_file = (dir_ / "stderr").string();
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The child: only calls that are safe between fork and exec.
    auto redirect = [](const std::string& path, int flags, int to) {
      int fd = ::open(path.c_str(), flags, 0644);
      if (fd < 0 || ::dup2(fd, to) < 0) ::_exit(127);
      ::close(fd);
    };
    if (::chdir(run_dir.c_str()) != 0) ::_exit(127);
    redirect(keys_file, O_RDONLY, STDIN_FILENO);
    redirect(out_file, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    redirect(err_file, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    if (options.file_size_limit) {
      struct rlimit limit {*options.file_size_limit, *options.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
      ::signal(SIGXFSZ, SIG_IGN);  // kept across exec
    }
    ::execl(HL_BINARY, HL_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }

  /// Waits for hl started by start() and collects what it wrote.
  Result finish(pid_t pid) const {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    Result r;
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw)) r.status = 128 + WTERMSIG(raw);
    r.out = read_path(dir_ / "stdout");
    r.err = read_path(dir_ / "stderr");
    return r;
  }

  /// Runs hl to its end.
  Result run(std::string_view keys, const Options& options = {}) const {
    return finish(start(keys, options));
  }

 private:
  static void write_bytes(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string read_path(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  TestDir temp_;
  const std::filesystem::path& dir_ = temp_.path();
};

}  // namespace hl::testing
