// The bytes a complete run will write, estimated before it starts from the number of
// titles and words and the record lengths of the tables with one row per title, with the
// word-by-word tables, the network and map files and a margin.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

#include "platform/store/store_env.h"

namespace hl {

struct RunEstimate {
  int64_t titles = 0;  ///< lines of text.txt
  int64_t words = 0;   ///< non-blank lines of the word file, at most the word limit (the
                       ///< limit itself for a pipe, which is not read ahead)
  std::uintmax_t bytes = 0;
};

/// Streams both inputs once, through `env`; `routine` adds the observed/expected tables. Without
/// `keep_title_tables` it is the most that the per-title files of a run that removes
/// them early hold at once (without the routine: only the files kept that grow with the
/// titles).
RunEstimate estimate_run(StoreEnv& env, const std::filesystem::path& word_file,
                         const std::filesystem::path& title_file, bool routine,
                         bool keep_title_tables = true);

/// Bytes that every title adds to a run's tables with `words` words.
std::uintmax_t bytes_per_title(int64_t words, bool routine, bool keep_title_tables = true);

void write_estimate(std::ostream& out, const RunEstimate& estimate);

}  // namespace hl
