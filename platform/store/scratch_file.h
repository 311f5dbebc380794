// The one rule by which the store puts a new file under a name: the bytes go to a fresh
// file beside the name, which is then renamed over it. A file or symlink of that name is
// replaced whole, never written through, and nothing outside the directory changes.
#pragma once

#include <filesystem>

#include "platform/store/store_env.h"

namespace hl {

/// 0 when a new file may take the place of `path`: there is none, it is a symlink (which
/// is replaced, never followed), or a file we may write; else the errno that forbids it
/// (EACCES for a write-protected file, EISDIR for a directory).
int replace_check(StoreEnv& env, const std::filesystem::path& path);

/// Creates a fresh file beside `path`, under a name derived from it that no file has,
/// opened with `access` (O_WRONLY or O_RDWR); its name goes to `scratch`. -1 with errno
/// set when none can be made.
int create_scratch(StoreEnv& env, const std::filesystem::path& path, int access,
                   std::filesystem::path* scratch);

}  // namespace hl
