/*
 * Reads a title file line by line and, in SplitTitles, turns it into batches of word ids on a
 * second thread. The reader fills a batch without the lock and queues it under the mutex; next()
 * takes batches from the front. One condition variable serves both sides, for room in the queue
 * and for new batches, and done_ ends the waiting of either.
 */
#include "terms/title_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace hl {

namespace {

constexpr size_t kTitleWidth = 999;       // hl reads this much of a title
constexpr size_t kBatchTitles = 8192;     // titles a batch
constexpr size_t kBatchesAhead = 4;       // batches the reader may be ahead

std::string read_error(const std::filesystem::path& path, int error) {
  return "cannot read " + path.filename().string() + ": " + std::strerror(error);
}

}  // namespace

bool for_each_title(const std::filesystem::path& path, const std::function<void(std::string_view)>& f,
                    std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = read_error(path, EISDIR);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = read_error(path, errno);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view title(line);
    // Cut before the tests below, so a title with nothing but blanks in its first 999 bytes is
    // left out.
    title = title.substr(0, std::min(title.size(), kTitleWidth));
    if (title.empty() || (static_cast<unsigned char>(title[0]) < 32 && title[0] != '\t')) continue;
    if (title.find_first_not_of(" \t") == std::string_view::npos) continue;
    f(title);
  }
  // The end of the file does not set bad(), only a failed read does; f has by then seen the titles
  // before it.
  if (in.bad()) {
    error = read_error(path, errno);
    return false;
  }
  return true;
}

// The thread starts here and uses the other members at once, which works because thread_ is
// declared last and so built last. The vocabulary is held by reference and must outlive this
// object.
SplitTitles::SplitTitles(const std::filesystem::path& path, Vocabulary& vocabulary)
    : thread_([this, path, &vocabulary] { run(path, vocabulary); }) {}

SplitTitles::~SplitTitles() {
  {
    std::lock_guard lock(mutex_);
    ready_.clear();
    done_ = true;  // also tells a reader that waits for room to stop
  }
  changed_.notify_all();
  thread_.join();
}

void SplitTitles::run(std::filesystem::path path, Vocabulary& vocabulary) {
  WordBatch batch;
  std::vector<TitleWord> words;
  bool stopped = false;
  auto hand_over = [&] {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ready_.size() < kBatchesAhead || done_; });
    if (done_) stopped = true;
    else ready_.push_back(std::move(batch));
    batch = WordBatch();
    changed_.notify_all();
  };
  std::string error;
  bool ok = false;
  std::exception_ptr failure;
  try {
    ok = for_each_title(path, [&](std::string_view title) {
      if (stopped) return;
      vocabulary.split(title, words);
      for (const TitleWord& w : words) {
        batch.forms.push_back(w.form);
        batch.words.push_back(w.word);
      }
      // A running total: titles of 3 and 2 entries give ends 3 and 5.
      batch.ends.push_back(static_cast<uint32_t>(batch.forms.size()));
      if (batch.ends.size() == kBatchTitles) hand_over();
    }, error);
    if (!batch.ends.empty() && !stopped) hand_over();
  } catch (...) {
    // An exception that left the thread would end the program, so it is kept for next() to throw
    // in the caller's thread.
    failure = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  ok_ = ok;
  error_ = error;
  failure_ = failure;
  done_ = true;
  changed_.notify_all();
}

bool SplitTitles::next(WordBatch& batch) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !ready_.empty() || done_; });
  // Batches still queued are handed out first, even when the reader is done; a failure shows only
  // after them.
  if (ready_.empty()) {
    if (failure_) std::rethrow_exception(failure_);
    return false;
  }
  batch = std::move(ready_.front());
  ready_.pop_front();
  changed_.notify_all();
  return true;
}

}  // namespace hl
