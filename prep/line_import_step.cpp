#include "prep/line_import_step.h"

#include "platform/base/trace.h"
#include "prep/line_files.h"

namespace hl {

bool import_copy_into(Store& store, std::string_view table, const std::filesystem::path& copy) {
  HL_ROUTINE("IMPORT");
  TableHandle target = store.open(table);
  if (!target) return false;
  import_lines(*target, copy);
  // The next stage opens the table itself; a table held here would not open there.
  target.close();
  return true;
}

}  // namespace hl
