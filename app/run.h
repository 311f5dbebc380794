// The run driver: one pass from the introduction screen to the end of the last stage.
#pragma once

#include <filesystem>

#include "platform/console/console.h"
#include "platform/store/store_env.h"

namespace hl {

/// Runs hl in `dir`. Returns the exit status: 0 after a normal run and after the cancel
/// key, 1 after Quit on the error screen. RunSignalled passes through to the caller.
int run_hl(const std::filesystem::path& dir, Console& console);
/// The same with every file reached through `env` (tests make its calls fail).
int run_hl(const std::filesystem::path& dir, Console& console, StoreEnv& env);

}  // namespace hl
