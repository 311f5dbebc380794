// `hl terms [OPTIONS] [FILE]`: a word list made from the titles.
#pragma once

#include <span>

#include "platform/base/command_line.h"

namespace hl {

int run_terms_command(std::span<const char* const> arguments, const CommandContext& context);

}  // namespace hl
