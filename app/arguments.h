// The command line: hl runs with no argument; --help, -h and --version answer and end.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace hl {

/// Exit status after an argument that hl does not know.
inline constexpr int kUsageStatus = 2;

/// The usage text that --help prints: what hl reads and writes, the keys, the pipe use
/// and where the manual is.
std::string usage_text();

/// The line that --version prints: "hl" and the version of the project.
std::string version_line();

/// Answers the arguments after the program name. With none, returns nullopt: the run goes
/// on. --help or -h writes the usage to `out` (status 0), --version the version line
/// (status 0); anything else writes a one-line error and the usage to `err` (status 2).
/// Touches no file.
std::optional<int> answer_arguments(std::span<const char* const> arguments, std::ostream& out,
                                    std::ostream& err);

}  // namespace hl
