// A run-time error as the error screen shows it, and the ways a run ends early.
#pragma once

#include <string>

namespace hl {

/// Everything the error screen needs to show one run-time error and offer its choices.
struct RunError {
  std::string component;    ///< failing component, e.g. "DBF"
  int general_code = 0;     ///< e.g. 21 for an open error
  int sub_code = 0;         ///< e.g. 1001
  std::string description;  ///< e.g. "Open error"
  std::string operation;    ///< file name or field name; empty when none
  int os_code = 0;          ///< errno of the failing call; 0 when none
  bool can_retry = false;   ///< the operation can be repeated
  bool can_default = false; ///< the operation can be given up and the run go on
};

/// The answer of the error screen when it returns; Quit never returns (it throws RunQuit).
enum class ErrorChoice { kRetry, kDefault };

/// The operating-system code reported when a table is held by another process.
inline constexpr int kOsCodeFileInUse = 32;

/// Named factories for the errors the program raises.
RunError open_error(std::string file, int os_code);    ///< "Open error" 21/1001, Retry and Default
RunError create_error(std::string file, int os_code);  ///< "Create error" 20/1004, Retry
RunError write_error(std::string file, int os_code);   ///< "Write error" 24/1011, Retry
RunError read_error(std::string file, int os_code);    ///< "Read error" 23/1010, Retry
RunError data_width_error(std::string field);          ///< "Data width error" 34/1021, Default

/// Thrown when the user presses the cancel key; the run ends with status 0.
struct RunCancelled {};
/// Thrown when the user takes Quit on the error screen; the run ends with status 1.
struct RunQuit {};
/// Thrown when SIGTERM or SIGHUP arrived; main restores the terminal and re-raises it.
struct RunSignalled {
  int signal_number;
};

}  // namespace hl
