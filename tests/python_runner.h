// Shell commands and scripts of the system's python3 run in a test's working directory,
// for the end-to-end tests that read hl's files with independent readers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hl::testing {

/// True when /usr/bin/python3 can import `module`.
inline bool has_python_module(const char* module) {
  return std::filesystem::exists("/usr/bin/python3") &&
         std::system(("/usr/bin/python3 -c 'import " + std::string(module) + "' >/dev/null 2>&1").c_str()) == 0;
}

/// Runs a shell command in `dir`; returns its standard output and error.
inline std::string run_in(const std::filesystem::path& dir, const std::string& command, int* status) {
  const std::filesystem::path out = dir.parent_path() / "command.out";
  *status = std::system(("cd '" + dir.string() + "' && " + command + " > '" + out.string() + "' 2>&1").c_str());
  std::ifstream in(out);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs a Python script with the system's python3 in `dir`; returns its output.
inline std::string run_python(const std::filesystem::path& dir, const std::string& script, int* status) {
  const std::filesystem::path file = dir.parent_path() / "script.py";
  std::ofstream(file) << script;
  return run_in(dir, "/usr/bin/python3 '" + file.string() + "'", status);
}

}  // namespace hl::testing
