#include "app/line_import_step.h"

#include "platform/base/trace.h"
#include "prep/line_files.h"

namespace hl {

bool import_copy_into(Store& store, std::string_view table, const std::filesystem::path& copy) {
  HL_ROUTINE("IMPORT");
  constexpr int kSlot = 1;
  Table* target = store.open(kSlot, table);
  if (target == nullptr) return false;
  import_lines(*target, copy);
  // The next stage opens the table itself; a table held here would not open there.
  store.close(kSlot);
  return true;
}

}  // namespace hl
