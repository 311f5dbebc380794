/*
 * Reads the titles of a file and passes them to a callback, or, through SplitTitles, as batches of
 * split words from a second thread. run() fills the queue and next() empties it; both wait on
 * changed_ under mutex_. done_ means that no more batches come, and the destructor sets it to make
 * run() stop early.
 */
#include "terms/title_file.h"

#include "platform/store/table.h"
#include "prep/title_reader.h"
#include "terms/reading_host.h"

namespace hl {

namespace {

constexpr size_t kBatchTitles = 8192;     // titles a batch
// Up to 4 * 8192 = 32768 titles wait in the queue, besides the batch being filled.
constexpr size_t kBatchesAhead = 4;       // batches the reader may be ahead

}  // namespace

bool for_each_title(StoreEnv& env, const std::filesystem::path& path, const std::function<void(std::string_view)>& f,
                    std::string& error) {
  // A store of its own for each reading, since several threads read the file at once.
  ReadingHost host;
  Store store(path.parent_path(), host, env);
  try {
    TitleReader reader(store, path.filename(), TitleReader::Source::kText,
                       InputReader::OnOpenError::kRetryOrQuit);
    for (TitleLine line; reader.next(line);) {
      if (line.kept) f(line.text);
    }
  } catch (const RunQuit&) {
    error = host.error;
    return false;
  }
  return true;
}

// The path is copied into the thread, but env and vocabulary are references and must outlive it.
// thread_ is the last member, so the mutex, queue and flags exist before run() starts.
SplitTitles::SplitTitles(StoreEnv& env, const std::filesystem::path& path, Vocabulary& vocabulary)
    : thread_([this, &env, path, &vocabulary] { run(env, path, vocabulary); }) {}

SplitTitles::~SplitTitles() {
  {
    std::lock_guard lock(mutex_);
    ready_.clear();
    done_ = true;  // also tells a reader that waits for room to stop
  }
  changed_.notify_all();
  thread_.join();
}

void SplitTitles::run(StoreEnv& env, std::filesystem::path path, Vocabulary& vocabulary) {
  WordBatch batch;
  std::vector<TitleWord> words;
  bool stopped = false;
  auto hand_over = [&] {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ready_.size() < kBatchesAhead || done_; });
    if (done_) stopped = true;
    else ready_.push_back(std::move(batch));
    // Starts from a fresh batch, since the old one may have been moved from.
    batch = WordBatch();
    changed_.notify_all();
  };
  std::string error;
  bool ok = false;
  std::exception_ptr failure;
  try {
    ok = for_each_title(env, path, [&](std::string_view title) {
      // After a stop the remaining titles are passed over.
      if (stopped) return;
      vocabulary.split(title, words);
      for (const TitleWord& w : words) {
        batch.forms.push_back(w.form);
        batch.words.push_back(w.word);
      }
      // Ends are running totals: titles of 3 and 2 entries give 3 and 5.
      batch.ends.push_back(static_cast<uint32_t>(batch.forms.size()));
      if (batch.ends.size() == kBatchTitles) hand_over();
    }, error);
    if (!batch.ends.empty() && !stopped) hand_over();
  } catch (...) {
    // An exception that left the thread would end the program, so next() throws it again in the
    // caller's thread.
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
  // Batches still queued are handed out before the end or a failure is reported.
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
