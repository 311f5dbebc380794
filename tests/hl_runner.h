// Runs the hl binary in a fresh temporary directory with piped keys, for end-to-end tests.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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
    long peak_rss_kb = 0;  ///< the largest resident set of hl, in kilobytes
  };

  /// How hl is started: shell commands run first in the shell that starts it (such as
  /// "ulimit -f 64"), which of its standard descriptors are closed, a time after which it
  /// is killed (0: none), for runs that would hang when they fail, and its command-line
  /// arguments (each quoted; none may hold a single quote).
  struct Launch {
    std::string setup;
    bool stdin_closed = false;
    bool stdout_closed = false;
    int kill_after_seconds = 0;
    std::vector<std::string> arguments = {};
  };

  /// Runs hl with `keys` as its standard input; standard output and error are files.
  Result run(std::string_view keys) const { return run(keys, Launch()); }
  Result run(std::string_view keys, const std::vector<std::string>& arguments) const {
    Launch launch;
    launch.arguments = arguments;
    return run(keys, launch);
  }
  Result run(std::string_view keys, const Launch& launch) const {
    return finish(start(keys, launch));
  }

  /// Starts hl as run() does and returns at once with its process id, for finish(). The
  /// shell gives way to hl (exec), so that a signal sent to the id reaches hl itself;
  /// with kill_after_seconds the id is that of the timeout around it.
  pid_t start(std::string_view keys, const Launch& launch) const {
    write_bytes(dir_ / "keys", keys);
    std::string cmd = "cd '" + dir().string() + "' && ";
    if (!launch.setup.empty()) cmd += launch.setup + " && ";
    cmd += "exec ";
    if (launch.kill_after_seconds > 0)
      cmd += "timeout -s KILL " + std::to_string(launch.kill_after_seconds) + " ";
    cmd += "'" HL_BINARY "'";
    for (const std::string& a : launch.arguments) cmd += " '" + a + "'";
    cmd += launch.stdin_closed ? " <&-" : " < '" + (dir_ / "keys").string() + "'";
    cmd += launch.stdout_closed ? " >&-" : " > '" + (dir_ / "stdout").string() + "'";
    cmd += " 2> '" + (dir_ / "stderr").string() + "'";
    pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }

  /// Waits for hl started by start() and collects what it wrote.
  Result finish(pid_t pid) const {
    int raw = 0;
    struct rusage usage = {};
    while (::wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
    }
    Result r;
    r.peak_rss_kb = usage.ru_maxrss;
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw)) r.status = 128 + WTERMSIG(raw);
    r.out = read_path(dir_ / "stdout");
    r.err = read_path(dir_ / "stderr");
    return r;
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
