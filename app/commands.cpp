#include "app/commands.h"

#include "app/run_command.h"
#include "import/import_command.h"
#include "terms/terms_command.h"
#include "maps/map_command.h"

namespace hl {

namespace {
// One line per command; each command's folder provides its entry point.
constexpr Command kCommands[] = {
    {"", "", nullptr},  // placeholder so the table is never empty; not listed
    {"import", "turn database exports into text.txt, one record a line", &run_import_command},
    {"terms", "make words.txt from the titles", &run_terms_command},
    {"map", "make the maps of a finished run again, with other options", &run_map_command},
    {"run", "the whole analysis without screens or keys", &run_run_command},
};
}  // namespace

std::span<const Command> commands() {
  return std::span<const Command>(kCommands).subspan(1);
}

const Command* find_command(std::string_view name) {
  for (const Command& c : commands()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace hl
