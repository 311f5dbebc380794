/*
 * Counts, for each pattern, the titles that hold it and its occurrences, with the work split over
 * threads. Each thread reads the whole input itself but counts only its own titles, in batches of
 * kLanes, into its own Share. The shares are summed after all threads have joined, so the counting
 * needs no lock.
 */
#include "terms/hl_counts.h"

#include <exception>
#include <string_view>
#include <thread>

#include "matrix/pattern_counter.h"
#include "prep/cleaning.h"
#include "terms/title_file.h"

namespace hl {

namespace {

struct Share {
  HlCounts counts;
  bool ok = false;
  std::string error;
  std::exception_ptr failure;
};

// The titles k, k + threads, k + 2 threads ... of the file.
void count_share(StoreEnv& env, const std::filesystem::path& input, const std::vector<std::string>& patterns,
                 int threads, int k, Share& share) {
  try {
    PatternCounter counter(patterns);
    share.counts.titles.assign(patterns.size(), 0);
    share.counts.occurrences.assign(patterns.size(), 0);
    constexpr int kLanes = PatternCounter::kLanes;
    std::string texts[kLanes];
    std::string_view views[kLanes];
    int filled = 0;
    auto flush = [&] {
      counter.count_each(views, filled);
      for (int lane = 0; lane < filled; ++lane) {
        for (int p : counter.hits(lane)) {
          ++share.counts.titles[p];
          share.counts.occurrences[p] += counter.counts(lane)[p];
        }
      }
      filled = 0;
    };
    int title = 0;
    share.ok = for_each_title(env, input, [&](std::string_view line) {
      // The number advances on skipped titles too, so all threads number them alike: with 3
      // threads, share 1 takes titles 1, 4, 7.
      if (title++ % threads != k) return;
      // The search text of hl's matrix: a space, the normalised title, a space.
      texts[filled] = " ";
      texts[filled] += normalise_title(line);
      texts[filled] += ' ';
      views[filled] = texts[filled];
      if (++filled == kLanes) flush();
    }, share.error);
    // The last batch is usually not full and would otherwise go uncounted.
    if (filled > 0) flush();
  } catch (...) {
    // An exception leaving a thread's function would end the program, so it is carried back to the
    // caller.
    share.failure = std::current_exception();
  }
}

}  // namespace

bool count_in_titles(StoreEnv& env, const std::filesystem::path& input, const std::vector<std::string>& patterns,
                     int threads, HlCounts& counts, std::string& error) {
  // Sized before any thread starts, as the workers hold references into it; `threads` must be at
  // least 1, since share 0 runs on the calling thread.
  std::vector<Share> shares(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (int k = 1; k < threads; ++k) {
    workers.emplace_back([&, k] { count_share(env, input, patterns, threads, k, shares[static_cast<size_t>(k)]); });
  }
  count_share(env, input, patterns, threads, 0, shares[0]);
  for (std::thread& w : workers) w.join();
  counts.titles.assign(patterns.size(), 0);
  counts.occurrences.assign(patterns.size(), 0);
  for (Share& share : shares) {
    // Tested before `ok`, which an exception can leave false with no error text.
    if (share.failure) std::rethrow_exception(share.failure);
    if (!share.ok) {
      error = share.error;
      return false;
    }
    for (size_t p = 0; p < patterns.size(); ++p) {
      counts.titles[p] += share.counts.titles[p];
      counts.occurrences[p] += share.counts.occurrences[p];
    }
  }
  return true;
}

}  // namespace hl
