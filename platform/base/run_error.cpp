/*
 * Builds the RunError values that a Host shows; nothing is raised or thrown here. Each factory
 * fixes the kind, the codes and the choices offered, while the caller supplies the file or field
 * and, where a system call failed, its errno. They share table_error, directly or through another
 * factory, and adjust its result where they differ.
 */
#include "platform/base/run_error.h"

#include <utility>

namespace hl {

namespace {
// Sets the component to "DBF", which some callers replace afterwards; in_use, table and record
// keep their defaults.
RunError table_error(ErrorKind kind, std::string description, int general, int sub,
                     std::string file, int os_errno, bool can_retry, bool can_default) {
  RunError e;
  e.kind = kind;
  e.component = "DBF";
  e.general_code = general;
  e.sub_code = sub;
  e.description = std::move(description);
  e.operation = std::move(file);
  e.os_errno = os_errno;
  e.can_retry = can_retry;
  e.can_default = can_default;
  return e;
}
}  // namespace

RunError open_error(std::string file, int os_errno) {
  return table_error(ErrorKind::kOpen, "Open error", 21, 1001, std::move(file), os_errno, true,
                     true);
}
RunError create_error(std::string file, int os_errno, int sub_code) {
  return table_error(ErrorKind::kCreate, "Create error", 20, sub_code, std::move(file),
                     os_errno, true, false);
}
RunError write_error(std::string file, int os_errno, int sub_code) {
  return table_error(ErrorKind::kWrite, "Write error", 24, sub_code, std::move(file), os_errno,
                     true, false);
}
RunError read_error(std::string file, int os_errno) {
  return table_error(ErrorKind::kRead, "Read error", 23, 1010, std::move(file), os_errno, true,
                     false);
}
RunError data_width_error(std::string field) {
  // The field name travels in `operation`, where other errors carry a file. Retry is not offered,
  // only Default.
  RunError e = table_error(ErrorKind::kDataWidth, "Data width error", 34, 1021,
                           std::move(field), 0, false, true);
  e.component = "DBCMD";
  return e;
}
RunError data_width_error(std::string field, std::string table, int64_t record) {
  RunError e = data_width_error(std::move(field));
  e.table = std::move(table);
  e.record = record;
  return e;
}
// With 10 counted and 8 present the text ends "counts 10 records, but the file holds 8". With 10
// and 10 it ends "holds 10 and more bytes", since equal counts leave only surplus bytes to report.
RunError header_mismatch_error(std::string file, int64_t counted, int64_t present) {
  return table_error(ErrorKind::kOpen, "Open error", 21, 1001,
                     std::move(file) + ": its header counts " + std::to_string(counted) +
                         " records, but the file holds " + std::to_string(present) +
                         (present == counted ? " and more bytes" : ""),
                     0, false, false);
}
RunError too_large_error(std::string file) {
  return table_error(ErrorKind::kTooLarge, "Table too large", 25, 1012, std::move(file), 0,
                     false, false);
}
RunError no_variable_error(std::string name) {
  RunError e = table_error(ErrorKind::kNoVariable, "Variable does not exist", 14, 1003,
                           std::move(name), 0, false, false);
  e.component = "BASE";
  return e;
}
// Works on its own copy and keeps the errno, though shown_os_code() and error_line() let the mark
// take precedence.
RunError in_use(RunError error) {
  error.in_use = true;
  return error;
}

}  // namespace hl
