// `hl import`: export files in, text.txt (one record a line) and records.csv out.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/store/store_env.h"

namespace hl::import {

/// What goes on a line of text.txt.
enum class Field { kTitle, kKeywords, kAbstract, kTitleAbstract };

struct ImportOptions {
  std::vector<std::string> files;  ///< as given, relative to the working directory
  std::string output;              ///< the directory written; empty: the working directory
  Field field = Field::kTitle;
  bool keep_accents = false;
  bool keep_duplicates = false;
  bool force = false;
  /// A file that cannot be read (missing, no known format, no record) is left out and
  /// named; without it such a file ends the import with nothing written.
  bool skip_unreadable = false;
  std::string thesaurus;  ///< empty: none
  /// Asked now and then; true ends the import with nothing written (a signal arrived).
  std::function<bool()> stop_requested;
};

/// Reads the files and writes the outputs in `dir` (or the output directory), printing the
/// summary and every problem on `err`. Returns 0, or 1 when nothing was written.
int run_import(const ImportOptions& options, const std::filesystem::path& dir, std::ostream& err,
               StoreEnv& env);

}  // namespace hl::import
