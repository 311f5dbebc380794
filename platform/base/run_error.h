// A run-time error as the error screen shows it, and the ways a run ends early.
#pragma once

#include <cstdint>
#include <string>

namespace hl {

/// What failed. The screen's codes follow from the kind; code that handles an error asks
/// for its kind, never for its numbers.
enum class ErrorKind { kOpen, kCreate, kWrite, kRead, kDataWidth, kTooLarge, kNoVariable };

/// The operating-system code the screen shows for a file held by another run or slot.
inline constexpr int kDosCodeFileInUse = 32;

/// Everything the error screen needs to show one run-time error and offer its choices.
struct RunError {
  ErrorKind kind = ErrorKind::kOpen;
  std::string component;    ///< failing component, e.g. "DBF"
  int general_code = 0;     ///< e.g. 21 for an open error
  int sub_code = 0;         ///< e.g. 1001
  std::string description;  ///< e.g. "Open error"
  std::string operation;    ///< file name or field name; empty when none
  int os_errno = 0;         ///< errno of the failing call; 0 when none
  bool in_use = false;      ///< the file is held by another run or another slot
  bool can_retry = false;   ///< the operation can be repeated
  bool can_default = false; ///< the operation can be given up and the run go on
  std::string table;        ///< the data width error's table file; empty when not known
  int64_t record = 0;       ///< the data width error's record number; 0 when not known

  /// The code of the "(DOS Error n)" line: 32 for a file in use, else the errno; 0 for none.
  int shown_os_code() const { return in_use ? kDosCodeFileInUse : os_errno; }
};

/// The answer of the error screen when it returns; Quit never returns (it throws RunQuit).
enum class ErrorChoice { kRetry, kDefault };

/// Named factories for the errors the program raises. `os_errno` is the errno of the
/// failing call (0 when none); the sub-code names the operation that failed.
RunError open_error(std::string file, int os_errno);    ///< "Open error" 21/1001, Retry and Default
RunError create_error(std::string file, int os_errno, int sub_code = 1004);  ///< "Create error" 20, Retry
RunError write_error(std::string file, int os_errno, int sub_code = 1011);   ///< "Write error" 24, Retry
RunError read_error(std::string file, int os_errno);    ///< "Read error" 23/1010, Retry
RunError data_width_error(std::string field);           ///< "Data width error" 34/1021, Default
/// The same, naming where the value was to go; the box shows only the field.
RunError data_width_error(std::string field, std::string table, int64_t record);
/// An open error for a table whose header does not count the records its file holds
/// (`present`, whole records); Quit only. Stores that only read refuse such a table.
RunError header_mismatch_error(std::string file, int64_t counted, int64_t present);
/// A table or index that would pass a limit of its format; Quit only.
RunError too_large_error(std::string file);             ///< "Table too large" 25/1012
/// A name that no field of the table bears; Quit only.
RunError no_variable_error(std::string name);            ///< "Variable does not exist" 14/1003
/// The same error for a file that another run or another slot holds.
RunError in_use(RunError error);

// The ways a run ends early are thrown as plain types, not std::exception: they are no
// failures, and no handler written for errors (catch (const std::exception&)) may take
// one for an error and go on. Only the driver and main catch them, each by its type.

/// Thrown when the user presses the cancel key; the run ends with status 0.
struct RunCancelled {};
/// Thrown when the user takes Quit on the error screen; the run ends with status 1.
struct RunQuit {};
/// Thrown when SIGTERM or SIGHUP arrived; main restores the terminal and re-raises it.
struct RunSignalled {
  int signal_number;
};

}  // namespace hl
