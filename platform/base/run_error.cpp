#include "platform/base/run_error.h"

#include <utility>

namespace hl {

namespace {
RunError table_error(std::string description, int general, int sub, std::string file,
                     int os_code, bool can_retry, bool can_default) {
  RunError e;
  e.component = "DBF";
  e.general_code = general;
  e.sub_code = sub;
  e.description = std::move(description);
  e.operation = std::move(file);
  e.os_code = os_code;
  e.can_retry = can_retry;
  e.can_default = can_default;
  return e;
}
}  // namespace

RunError open_error(std::string file, int os_code) {
  return table_error("Open error", 21, 1001, std::move(file), os_code, true, true);
}
RunError create_error(std::string file, int os_code) {
  return table_error("Create error", 20, 1004, std::move(file), os_code, true, false);
}
RunError write_error(std::string file, int os_code) {
  return table_error("Write error", 24, 1011, std::move(file), os_code, true, false);
}
RunError read_error(std::string file, int os_code) {
  return table_error("Read error", 23, 1010, std::move(file), os_code, true, false);
}
RunError data_width_error(std::string field) {
  RunError e = table_error("Data width error", 34, 1021, std::move(field), 0, false, true);
  e.component = "DBCMD";
  return e;
}

}  // namespace hl
