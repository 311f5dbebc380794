// terms_by_year.csv and documents.csv: what the map tells about the titles and their years.
#include <algorithm>
#include <thread>
#include <utility>
#include <cstdint>
#include <string>

#include "maps/file_text.h"
#include "values/csv_cell.h"
#include "values/number_text.h"
#include "maps/map_writers.h"
#include "maps/title_lines.h"
#include "platform/base/ordered_batches.h"
#include "platform/store/catalogue.h"
#include "platform/store/output_file.h"

namespace hl {

namespace {
// Decimals given to each year figure, since a mean or an interpolated quartile can fall between
// two years.
constexpr int kYearDecimals = 2;
}  // namespace

// Writes one row per network word, in index order, refilling a single text buffer. Without years,
// or for a word past their end, a default WordYears stands in, so the word still gets its row.
void write_terms_by_year_csv(Store& store, const std::string& file, const MapPicture& map) {
  OutputFile out(store, file);
  std::string text = "varname,label,titles,mean_year,q1_year,median_year,q3_year\n";
  for (size_t i = 0; i < map.network.size(); ++i) {
    append_csv_cell(text, word_as_utf8(map.network.varnames[i]));
    text += ',';
    append_csv_cell(text, word_as_utf8(map_label(map, i)));
    const WordYears y = map.years != nullptr && i < map.years->size() ? (*map.years)[i] : WordYears{};
    text += ',' + std::to_string(y.titles);
    for (double v : {y.mean, y.q1, y.median, y.q3}) {
      text += ',';
      // A word with no dated title leaves its four year cells empty instead of showing a number;
      // the comma is written either way, so the columns stay aligned.
      if (y.titles > 0) append_fixed(text, v, kYearDecimals);
    }
    text += '\n';
    out.write(text);
    text.clear();
  }
  out.commit();
}

namespace {

// A title competing to represent its cluster. `inside` counts the occurrences of that cluster's
// words in the title, and `share` divides this by all the title's counted occurrences: 3 of 4 give
// inside 3 and share 0.75.
struct Candidate {
  uint64_t inside;
  double share;
  int64_t line;
  std::string title;
};
// Strict order, best first. Line numbers differ between titles, so no two candidates tie and the
// choice doesn't depend on how the lines were cut into batches.
bool before(const Candidate& a, const Candidate& b) {
  if (a.inside != b.inside) return a.inside > b.inside;
  if (a.share != b.share) return a.share > b.share;
  return a.line < b.line;
}
using Typical = std::vector<std::vector<Candidate>>;

// Keeps `candidate` among the kTypicalTitles first of its cluster.
void keep_typical(std::vector<Candidate>& kept, Candidate candidate) {
  // `kept` is sorted best first, so its last entry is the one to beat once the list is full.
  if (kept.size() >= kTypicalTitles && !before(candidate, kept.back())) return;
  // std::move is only a cast here; the candidate is emptied inside insert, after upper_bound has
  // read it.
  kept.insert(std::upper_bound(kept.begin(), kept.end(), candidate, before), std::move(candidate));
  if (kept.size() > kTypicalTitles) kept.pop_back();
}

// A run of lines of documents.csv: read in order, their rows made on another thread.
struct DocumentLines {
  // The vectors run in parallel, one entry per line. Titles lie end to end in one string and title
  // i stops at title_ends[i], where the next begins: "ab" and "cde" give ends 2 and 5. word_ends
  // cuts `words` the same way.
  std::vector<int64_t> lines;
  std::string titles;
  std::vector<size_t> title_ends;
  std::vector<Occurrence> words;
  std::vector<size_t> word_ends;
  std::string rows;
  Typical typical;

  // Readies the batch for reuse. `typical` is left alone because make_rows assigns it afresh.
  void clear() {
    lines.clear();
    titles.clear();
    title_ends.clear();
    words.clear();
    word_ends.clear();
    rows.clear();
  }
};

constexpr size_t kLinesPerBatch = 2048;

// Fills b.rows and b.typical from the lines gathered in `b`. Batches run at the same time, so the
// map, labels and years they share are only read here.
void make_rows(DocumentLines& b, const MapPicture& map, const std::vector<std::string>& labels,
               const std::vector<int>& years) {
  // Cluster numbers start at 1, so slot 0 is spare and 0 can mean "no cluster" below.
  const size_t clusters = static_cast<size_t>(map.clustering.count) + 1;
  b.typical.assign(clusters, {});
  std::vector<uint64_t> in_cluster(clusters, 0);
  std::string held;
  size_t title_begin = 0, word_begin = 0;
  for (size_t i = 0; i < b.lines.size(); ++i) {
    const int64_t line = b.lines[i];
    const std::string_view title = std::string_view(b.titles).substr(title_begin, b.title_ends[i] - title_begin);
    title_begin = b.title_ends[i];
    held.clear();
    uint64_t occurrences = 0;
    for (size_t k = word_begin; k < b.word_ends[i]; ++k) {
      const auto [w, n] = b.words[k];
      occurrences += n;
      const auto c = static_cast<size_t>(map.clustering.cluster[w]);
      if (c < in_cluster.size()) in_cluster[c] += n;
      if (!held.empty()) held += "; ";
      held += labels[w];
    }
    word_begin = b.word_ends[i];
    // The title goes to the cluster with the most occurrences in it. The strict comparison leaves
    // a tie to the lower number: counts 2, 3, 3 for clusters 1 to 3 give cluster 2. With no
    // occurrences, best stays 0 and the cluster cell is empty.
    size_t best = 0;
    for (size_t c = 1; c < in_cluster.size(); ++c)
      if (in_cluster[c] > (best == 0 ? 0 : in_cluster[best])) best = c;
    if (best > 0) {
      // best > 0 means at least one occurrence was counted, so the division is never by zero. The
      // title text is converted only once the candidate is known to enter the list.
      Candidate candidate{in_cluster[best], double(in_cluster[best]) / double(occurrences), line, {}};
      std::vector<Candidate>& kept = b.typical[best];
      if (kept.size() < kTypicalTitles || before(candidate, kept.back())) {
        candidate.title = word_as_utf8(title);
        keep_typical(kept, std::move(candidate));
      }
    }
    // The counters are shared by the lines of the batch and must be zero before the next one.
    for (size_t c = 1; c < in_cluster.size(); ++c) in_cluster[c] = 0;
    std::string& text = b.rows;
    append_integer(text, line);
    text += ',';
    if (best > 0) append_integer(text, static_cast<int64_t>(best));
    text += ',';
    append_csv_cell(text, held);
    text += ',';
    const auto at = static_cast<size_t>(line - 1);
    if (at < years.size() && years[at] != 0) append_integer(text, years[at]);
    text += ',';
    append_csv_cell(text, word_as_utf8(title));
    text += '\n';
  }
}

}  // namespace

// Streams the titles into the file and returns the typical titles per cluster, best first, indexed
// by cluster number; entry 0 stays empty.
std::vector<std::vector<std::string>> write_documents_csv(Store& store, const std::string& file,
                                                          const MapPicture& map,
                                                          const OccurrenceList& counts,
                                                          std::string_view title_file,
                                                          const std::vector<int>& years) {
  const size_t k = map.clustering.cluster.size();
  std::vector<std::string> labels(k);
  for (size_t w = 0; w < k; ++w) labels[w] = word_as_utf8(map_label(map, w));
  Typical typical(static_cast<size_t>(map.clustering.count) + 1);
  OutputFile out(store, file);
  out.write("line,cluster,words,year,title\n");

  OccurrenceList::Reader listed = counts.read();
  ListedTitle next;
  bool more = listed.next(next);
  TitleReader reader(store, std::string(title_file), title_source(title_file));
  // The rows are made on the other cores, a batch at a time, and written in order.
  OrderedBatches<DocumentLines> batches(2 + static_cast<size_t>(std::max(1u, std::thread::hardware_concurrency())));
  const auto take = [&](DocumentLines& b, size_t) {
    out.write(b.rows);
    // A title among the best of the whole file is also among the best of its own batch, so merging
    // these short lists loses none.
    for (size_t c = 0; c < b.typical.size() && c < typical.size(); ++c)
      for (Candidate& t : b.typical[c]) keep_typical(typical[c], std::move(t));
    b.clear();
  };
  for (bool lines_left = true; lines_left;) {
    const auto [b, slot] = batches.next(take);
    TitleLine in;
    // The size test comes first, so a full batch doesn't read a line and then drop it. If the
    // input ends exactly there, one more batch starts empty and adds no rows.
    while (b->lines.size() < kLinesPerBatch && (lines_left = reader.next(in))) {
      while (more && next.line < in.number) more = listed.next(next);
      if (more && next.line == in.number)
        for (const Occurrence& o : next.words)
          if (o.word < k) b->words.push_back(o);
      b->word_ends.push_back(b->words.size());
      b->lines.push_back(in.number);
      b->titles += in.text;
      b->title_ends.push_back(b->titles.size());
    }
    store.host().poll_cancel();
    // The job holds references to map, labels and years, so these must outlive it; `labels` is
    // declared before `batches` for that reason too.
    batches.begin(slot, [b = b, &map, &labels, &years] { make_rows(*b, map, labels, years); });
  }
  // Takes the batches still under way; only then are the rows and `typical` complete for the
  // commit and the return value.
  batches.finish(take);
  out.commit();
  std::vector<std::vector<std::string>> titles(typical.size());
  for (size_t c = 0; c < typical.size(); ++c)
    for (Candidate& t : typical[c]) titles[c].push_back(std::move(t.title));
  return titles;
}

}  // namespace hl
