/*
 * Runs a reader on a second thread and replays what it finds on the calling thread, a batch at a
 * time. Batches circulate through a Channel: the reader takes a free one, fills it and queues it
 * as full; the caller delivers its contents and gives it back for reuse. A batch belongs to one
 * side at a time, so only the queues and flags need the mutex. The reader ends with finish(), the
 * caller stops it early with cancel(), and the thread is joined before an error from either side
 * is rethrown.
 */
#include "import/reader_thread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hl::import {

namespace {

constexpr size_t kBatchRecords = 1024;
constexpr size_t kBatches = 4;  // in flight at most: memory stays flat

struct Malformed {
  size_t before;  // the records of the batch that come before it
  int64_t line;
  std::string what;
};

struct Batch {
  std::vector<Record> records;  // the first `used` are filled; the rest keep their capacity
  size_t used = 0;
  std::vector<Malformed> malformed;
};

// Thrown by take_free() to unwind through the reader's own frames once the caller has given up;
// run_reader() does not record it as a failure.
struct Cancelled {};

class Channel {
 public:
  Channel() : free_(kBatches) {}

  // Reader side.
  Batch take_free() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return cancelled_ || !free_.empty(); });
    if (cancelled_) throw Cancelled{};
    Batch batch = std::move(free_.back());
    free_.pop_back();
    return batch;
  }
  void put_full(Batch batch) {
    std::lock_guard lock(mutex_);
    full_.push_back(std::move(batch));
    changed_.notify_all();
  }
  void finish(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    done_ = true;
    failure_ = failure;
    changed_.notify_all();
  }

  // Caller side: false once the reader has ended and every batch is taken.
  bool take_full(Batch* batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_ || !full_.empty(); });
    // done_ alone is not the end: batches queued before finish() are still handed out first.
    if (full_.empty()) return false;
    *batch = std::move(full_.front());
    full_.pop_front();
    return true;
  }
  void give_back(Batch batch) {
    // The records stay as they are, so their strings' capacity goes back to the reader through the
    // swap.
    batch.used = 0;
    batch.malformed.clear();
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(batch));
    changed_.notify_all();
  }
  void cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
  }
  std::exception_ptr failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Batch> free_;
  std::deque<Batch> full_;
  bool done_ = false;
  bool cancelled_ = false;
  std::exception_ptr failure_;
};

void run_reader(const std::function<void(const Sinks&)>& read, const Needs& needs, Channel& channel) {
  std::exception_ptr failure;
  try {
    Batch batch = channel.take_free();
    Sinks sinks;
    sinks.needs = needs;
    sinks.record = [&](Record& record) {
      if (batch.used == batch.records.size()) batch.records.emplace_back();
      // Swapped, not copied: every reader clears its record before it fills it.
      std::swap(batch.records[batch.used++], record);
      // Blocks while all the batches are queued or being delivered, which is what bounds the
      // memory.
      if (batch.used == kBatchRecords) {
        channel.put_full(std::move(batch));
        batch = channel.take_free();
      }
    };
    sinks.malformed = [&](int64_t line, std::string_view what) {
      // used is the index the next good record will get: a report after records 0 to 4 stores 5
      // and is delivered just before record 5.
      batch.malformed.push_back({batch.used, line, std::string(what)});
    };
    read(sinks);
    if (batch.used > 0 || !batch.malformed.empty()) channel.put_full(std::move(batch));
  } catch (const Cancelled&) {
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached on every outcome, since the caller would otherwise wait in take_full() for ever.
  channel.finish(failure);
}

}  // namespace

void read_on_thread(const std::function<void(const Sinks&)>& read, const Sinks& to) {
  Channel channel;
  std::thread reader([&] { run_reader(read, to.needs, channel); });
  try {
    Batch batch;
    while (channel.take_full(&batch)) {
      size_t m = 0;
      for (size_t r = 0; r < batch.used; ++r) {
        for (; m < batch.malformed.size() && batch.malformed[m].before == r; ++m)
          to.malformed(batch.malformed[m].line, batch.malformed[m].what);
        to.record(batch.records[r]);
      }
      for (; m < batch.malformed.size(); ++m) to.malformed(batch.malformed[m].line, batch.malformed[m].what);
      channel.give_back(std::move(batch));
    }
  } catch (...) {
    // Before the join: the reader may be waiting for a free batch that will not come back.
    channel.cancel();
    reader.join();
    throw;
  }
  reader.join();
  if (std::exception_ptr failure = channel.failure()) std::rethrow_exception(failure);
}

}  // namespace hl::import
