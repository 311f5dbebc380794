// hl's own counts of patterns in a title file: every title normalised as hl normalises it,
// searched with hl's counter, on several threads, each taking every n-th title.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/store_env.h"

namespace hl {

struct HlCounts {
  std::vector<uint32_t> titles;       ///< per pattern, the titles it occurs in
  std::vector<uint32_t> occurrences;  ///< per pattern, its occurrences
};

/// Counts `patterns` (" WORD ") in the titles of `input`; false with `error` set when the
/// file cannot be read.
bool count_in_titles(StoreEnv& env, const std::filesystem::path& input, const std::vector<std::string>& patterns,
                     int threads, HlCounts& counts, std::string& error);

}  // namespace hl
