// `hl run`: the whole analysis without screens or keys, its answers given as options.
#pragma once

#include <span>

#include "platform/base/command_line.h"

namespace hl {

/// Exit status after a cancel or SIGINT.
inline constexpr int kRunInterrupted = 130;

int run_run_command(std::span<const char* const> arguments, const CommandContext& context);

}  // namespace hl
