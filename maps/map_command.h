// `hl map`: the maps of a finished run made again from its tables, with other options.
#pragma once

#include <span>

#include "platform/base/command_line.h"

namespace hl {

int run_map_command(std::span<const char* const> arguments, const CommandContext& context);

/// The text of `hl map --help`.
const char* map_command_usage();

}  // namespace hl
