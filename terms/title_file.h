// The titles of a title file, one a line, as hl takes them: read by the run's own rules
// (prep/title_reader.h), blank lines and lines that begin with a control character left out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/store/store_env.h"
#include "terms/title_words.h"

namespace hl {

/// Calls f(title) for every title, its first kTitleWidth bytes with tabs as spaces; false
/// with `error` set when the file cannot be read. Any thread may call it; the file is
/// reached through `env`, which must then take calls from any thread.
bool for_each_title(StoreEnv& env, const std::filesystem::path& path, const std::function<void(std::string_view)>& f,
                    std::string& error);

/// The words of many titles, split by Vocabulary::split.
struct WordBatch {
  std::vector<uint32_t> forms;  ///< per word its form id, kBoundary between phrases
  std::vector<uint32_t> words;  ///< per word its id as written
  std::vector<uint32_t> ends;   ///< per title the end of its words
};

/// Reads and splits the titles on a thread of its own, a batch at a time, so that
/// counting the candidates of one batch overlaps reading the next. The vocabulary
/// belongs to that thread until next() has returned false.
class SplitTitles {
 public:
  SplitTitles(StoreEnv& env, const std::filesystem::path& path, Vocabulary& vocabulary);
  ~SplitTitles();
  SplitTitles(const SplitTitles&) = delete;
  SplitTitles& operator=(const SplitTitles&) = delete;

  /// The next batch; false when all are taken. Then ok() tells whether the file was read.
  bool next(WordBatch& batch);
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  void run(StoreEnv& env, std::filesystem::path path, Vocabulary& vocabulary);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<WordBatch> ready_;
  bool done_ = false;
  bool ok_ = false;
  std::string error_;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace hl
