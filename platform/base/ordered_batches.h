// Batches worked on other threads and taken back in the order they were begun, so that
// what the calling thread makes of them (a list, a file) is the same on one core as on
// all. The batches are reused: one taken back is free again.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <utility>
#include <vector>

namespace hl {

template <typename Batch>
class OrderedBatches {
 public:
  /// `slots` batches. Without `threaded` each batch is worked on the calling thread when
  /// it is begun.
  explicit OrderedBatches(size_t slots, bool threaded = true)
      : batches_(slots), threaded_(threaded) {
    for (size_t s = slots; s-- > 0;) free_.push_back(s);
  }
  /// Waits for the batches still in flight: their threads use the batches.
  ~OrderedBatches() {
    for (Flight& f : flying_)
      if (f.done.valid()) f.done.wait();
  }
  OrderedBatches(const OrderedBatches&) = delete;
  OrderedBatches& operator=(const OrderedBatches&) = delete;

  /// A free batch and its slot; when none is free, the oldest in flight is taken back
  /// first with `take(batch, slot)`.
  template <typename Take>
  std::pair<Batch*, size_t> next(Take&& take) {
    if (free_.empty()) take_oldest(take);
    const size_t slot = free_.back();
    free_.pop_back();
    return {&batches_[slot], slot};
  }

  /// Works the batch of `slot` with `work`, on another thread.
  void begin(size_t slot, std::function<void()> work) {
    if (!threaded_) {
      work();
      std::promise<void> done;
      done.set_value();
      flying_.push_back({slot, done.get_future()});
      return;
    }
    flying_.push_back({slot, std::async(std::launch::async, std::move(work))});
  }

  /// Takes back every batch in flight, oldest first. A batch whose work threw throws here.
  template <typename Take>
  void finish(Take&& take) {
    while (!flying_.empty()) take_oldest(take);
  }

 private:
  struct Flight {
    size_t slot;
    std::future<void> done;
  };

  template <typename Take>
  void take_oldest(Take& take) {
    Flight f = std::move(flying_.front());
    flying_.pop_front();
    f.done.get();
    take(batches_[f.slot], f.slot);
    free_.push_back(f.slot);
  }

  std::vector<Batch> batches_;
  std::deque<Flight> flying_;
  std::vector<size_t> free_;
  bool threaded_;
};

}  // namespace hl
