// `hl import [OPTIONS] FILE...`: the command's options, its help and its entry point.
#pragma once

#include <span>

#include "platform/base/command_line.h"

namespace hl {

int run_import_command(std::span<const char* const> arguments, const CommandContext& context);

}  // namespace hl
