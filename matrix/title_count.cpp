#include "matrix/title_count.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "matrix/pattern_counter.h"
#include "matrix/title_words.h"
#include "platform/base/ordered_batches.h"
#include "platform/store/catalogue.h"
#include "prep/cleaning.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr size_t kBatchTitles = 4096;
constexpr std::string_view kStage = "Counting words in titles";
constexpr std::string_view kBytesStage = "Counting words in titles, bytes";

// A run of lines on its way: read on the main thread, counted on another, added to the
// list on the main thread in order.
struct Batch {
  std::string text;              // the kept lines, one after another
  std::vector<size_t> ends;      // where each kept line ends in text
  std::vector<int64_t> numbers;  // the line numbers of the kept lines
  std::vector<Occurrence> found;
  std::vector<size_t> found_ends;  // per kept line, where its words end in found

  void clear() {
    text.clear();
    ends.clear();
    numbers.clear();
    found.clear();
    found_ends.clear();
  }
  std::string_view line(size_t i) const {
    const size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(begin, ends[i] - begin);
  }
};

// What one counting thread owns: its search automaton and the forms it noted.
struct Counter {
  Counter(const PatternCounter& automaton, const std::vector<std::string>& words)
      : patterns(automaton), forms(words, TitleWords::kFormsOnly) {}
  PatternCounter patterns;
  TitleWords forms;
};

std::vector<std::string> patterns_of(const std::vector<std::string>& words) {
  std::vector<std::string> patterns;
  patterns.reserve(words.size());
  for (const std::string& w : words) patterns.push_back(" " + w + " ");
  return patterns;
}

// Every kept line of the batch normalised and searched, as the counting stage searches a
// title: one space, the normalised title, one space; four titles side by side.
void count_batch(Batch& batch, Counter& counter, bool labels, size_t width) {
  constexpr int kLanes = PatternCounter::kLanes;
  std::string search[kLanes];
  std::string_view texts[kLanes];
  const size_t lines = batch.numbers.size();
  for (size_t first = 0; first < lines; first += kLanes) {
    const int n = static_cast<int>(std::min<size_t>(kLanes, lines - first));
    for (int l = 0; l < n; ++l) {
      search[l].assign(1, ' ');
      search[l] += normalise_title(batch.line(first + size_t(l)), width);
      search[l] += ' ';
      texts[l] = search[l];
    }
    counter.patterns.count_each(texts, n);
    for (int l = 0; l < n; ++l) {
      const size_t begin = batch.found.size();
      counter.patterns.append_hits(l, counter.patterns.pattern_count(), batch.found);
      batch.found_ends.push_back(batch.found.size());
      if (labels) {
        const std::span<const Occurrence> hits(batch.found.data() + begin, batch.found.size() - begin);
        counter.forms.note_forms(batch.line(first + size_t(l)), hits);
      }
    }
  }
}

}  // namespace

std::vector<std::string> stored_words(Store& store) {
  std::vector<std::string> words;
  TableHandle table = store.open(catalogue::kWords);
  if (!table) return words;
  const int word = table->field_number(catalogue::kWordField);
  for (table->go_top(); !table->eof(); table->skip())
    words.emplace_back(word != 0 ? trim(table->get(word)) : std::string_view());
  table.close();
  return words;
}

OccurrenceList count_titles(Store& store, const std::vector<std::string>& words,
                            const std::filesystem::path& file, const CountOptions& options) {
  const int k = static_cast<int>(std::min<size_t>(words.size(), OccurrenceList::kMostWords));
  OccurrenceList list(store, k, options.memory_bound);
  const std::vector<std::string> kept_words(words.begin(), words.begin() + k);
  const std::vector<std::string> patterns = patterns_of(kept_words);
  const PatternCounter automaton(patterns);  // std::length_error when too many

  Host& host = store.host();
  const size_t width = options.line_bytes;
  TitleReader reader(store, file, options.source, options.on_open_error, width);
  int threads = options.threads > 0 ? options.threads
                                    : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, 64);
  // A batch in flight per thread, and two more: read while the others are counted.
  const size_t slots = static_cast<size_t>(threads) + 2;
  std::vector<std::unique_ptr<Counter>> counters(slots);
  OrderedBatches<Batch> batches(slots, threads > 1);
  TitleWords forms(kept_words, TitleWords::kFormsOnly);
  const auto take = [&](Batch& b, size_t slot) {
    size_t begin = 0;
    for (size_t i = 0; i < b.numbers.size(); ++i) {
      list.add(b.numbers[i], std::span<const Occurrence>(b.found.data() + begin, b.found_ends[i] - begin));
      begin = b.found_ends[i];
    }
    if (options.labels) forms.take_forms(counters[slot]->forms);
    b.clear();
  };

  int64_t lines = 0;
  int64_t titles_read = 0;
  for (bool more = reader.is_open(); more;) {
    const auto [batch, slot] = batches.next(take);
    TitleLine line;
    while (batch->numbers.size() < kBatchTitles && (more = reader.next(line))) {
      lines = line.number;
      if (!line.kept) continue;
      batch->text += line.text;
      batch->ends.push_back(batch->text.size());
      batch->numbers.push_back(line.number);
      ++titles_read;
    }
    host.poll_cancel();
    // In titles where their number is known beforehand, else in bytes of the file.
    if (options.titles > 0) {
      host.progress(kStage, titles_read, options.titles);
    } else {
      host.progress(kBytesStage, reader.bytes_read(), reader.size());
    }
    if (!counters[slot]) {
      counters[slot] = std::make_unique<Counter>(automaton, kept_words);
      counters[slot]->forms.set_width(width);
    }
    Counter* counter = counters[slot].get();
    const bool labels = options.labels;
    batches.begin(slot, [batch = batch, counter, labels, width] { count_batch(*batch, *counter, labels, width); });
  }
  batches.finish(take);
  list.set_lines(lines);
  if (options.labels) list.labels = forms.most_frequent_forms();
  return list;
}

}  // namespace hl
