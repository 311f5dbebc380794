// The word statistics from the counts of the titles, without the contingency tables. Each
// sum adds, in title order, the stored (rounded) cell of every title, exactly as the
// tables' pass adds them, so that the statistics are the same to the last bit. A title's
// cells for the words it lacks depend only on its margin (ContingencyRows shares them), so
// a title costs its own words plus one vectorised add per word; the words are split
// between the cores, each adding its words over all titles in order.
#include "chisq/count_statistics.h"

#include <algorithm>
#include <thread>

#include "chisq/contingency_rows.h"
#include "platform/base/run_error.h"
#include "platform/store/catalogue.h"

namespace hl {

namespace {

// Titles encoded and summed at a time: small beside the maps (the early statistics), larger
// alone (a spilled list, taken on the main thread), where the threads' start costs more.
constexpr size_t kChunkTitles = 8192;
constexpr size_t kChunkTitlesAlone = 65536;
constexpr std::string_view kFiguresStage = "Summing the counts of the titles";
constexpr std::string_view kSumsStage = "Summing the word statistics";

// What the sums need of a run of titles: per title the shared cells of its margin (or -1:
// all its cells listed) and the cells of its own words, in word order.
struct TitleChunk {
  std::vector<int> shared;
  std::vector<ContingencyRows::CellSums> cells;
  std::vector<size_t> ends;  // per title, where its cells end

  size_t size() const { return shared.size(); }
  void clear() {
    shared.clear();
    cells.clear();
    ends.clear();
  }
};

// The shared cells of one margin, a column array per statistic.
struct SharedColumns {
  std::vector<double> chi_square, difference;
};

constexpr size_t kTile = 8;  // words summed side by side, their sums held in registers

// Adds the titles of `chunk`, in order, to the sums of words [from, to), a tile of words at
// a time. Most titles add only their margin's shared cells to a tile: those run through
// registers; the titles with cells of their own in the tile (or no shared cells) are met
// as events, from a list made first.
void add_range(const TitleChunk& chunk, const std::vector<SharedColumns>& shared, size_t from,
               size_t to, WordSums& sums) {
  if (from >= to) return;
  const ContingencyRows::CellSums* cells = chunk.cells.data();
  const size_t titles = chunk.size();
  const size_t tiles = (to - from + kTile - 1) / kTile;
  // Per tile, the titles that are events there, in title order.
  std::vector<std::vector<uint32_t>> events(tiles);
  size_t begin = 0;
  for (size_t t = 0; t < titles; ++t) {
    const size_t end = chunk.ends[t];
    if (chunk.shared[t] < 0) {
      for (std::vector<uint32_t>& e : events) e.push_back(static_cast<uint32_t>(t));
    } else {
      for (size_t c = begin; c < end; ++c) {
        if (cells[c].field < from || cells[c].field >= to) continue;
        std::vector<uint32_t>& e = events[(cells[c].field - from) / kTile];
        if (e.empty() || e.back() != t) e.push_back(static_cast<uint32_t>(t));
      }
    }
    begin = end;
  }
  const size_t margins = shared.size();
  std::vector<double> tile(margins * 2 * kTile);
  for (size_t i = 0; i < tiles; ++i) {
    const size_t j0 = from + i * kTile;
    const size_t n = std::min(kTile, to - j0);
    // The shared cells of every margin for this tile, side by side (0 past the range).
    for (size_t m = 0; m < margins; ++m)
      for (size_t k = 0; k < kTile; ++k) {
        tile[(m * 2) * kTile + k] = k < n ? shared[m].chi_square[j0 + k] : 0;
        tile[(m * 2 + 1) * kTile + k] = k < n ? shared[m].difference[j0 + k] : 0;
      }
    double chi[kTile], difference[kTile], tfidf[kTile], ratio[kTile];
    for (size_t k = 0; k < kTile; ++k) {
      chi[k] = k < n ? sums.chi_square[j0 + k] : 0;
      difference[k] = k < n ? sums.difference[j0 + k] : 0;
      tfidf[k] = k < n ? sums.tfidf[j0 + k] : 0;
      ratio[k] = k < n ? sums.ratio[j0 + k] : 0;
    }
    const std::vector<uint32_t>& e = events[i];
    size_t next = 0;
    size_t t = 0;
    while (t < titles) {
      // Up to the next event every title adds its margin's shared cells.
      const size_t stop = next < e.size() ? e[next] : titles;
      for (; t < stop; ++t) {
        const double* row = tile.data() + size_t(chunk.shared[t]) * 2 * kTile;
        for (size_t k = 0; k < kTile; ++k) chi[k] += row[k];
        for (size_t k = 0; k < kTile; ++k) difference[k] += row[kTile + k];
      }
      if (t == titles) break;
      // An event: the title's own cells where it has them, else its shared cells.
      const size_t first = t == 0 ? 0 : chunk.ends[t - 1];
      const size_t last = chunk.ends[t];
      double add_chi[kTile], add_difference[kTile];
      if (chunk.shared[t] < 0) {
        for (size_t k = 0; k < kTile; ++k) {
          const bool in = k < n;
          const ContingencyRows::CellSums& c = cells[first + (in ? j0 + k : 0)];
          add_chi[k] = in ? c.chi_square : 0;
          add_difference[k] = in ? c.difference : 0;
          if (in) {
            tfidf[k] += c.tfidf;
            ratio[k] += c.ratio;
          }
        }
      } else {
        const double* row = tile.data() + size_t(chunk.shared[t]) * 2 * kTile;
        for (size_t k = 0; k < kTile; ++k) {
          add_chi[k] = row[k];
          add_difference[k] = row[kTile + k];
        }
        for (size_t c = first; c < last; ++c) {
          if (cells[c].field < j0 || cells[c].field >= j0 + n) continue;
          const size_t k = cells[c].field - j0;
          add_chi[k] = cells[c].chi_square;
          add_difference[k] = cells[c].difference;
          tfidf[k] += cells[c].tfidf;
          ratio[k] += cells[c].ratio;
        }
      }
      for (size_t k = 0; k < kTile; ++k) chi[k] += add_chi[k];
      for (size_t k = 0; k < kTile; ++k) difference[k] += add_difference[k];
      ++t;
      ++next;
    }
    for (size_t k = 0; k < n; ++k) {
      sums.chi_square[j0 + k] = chi[k];
      sums.difference[j0 + k] = difference[k];
      sums.tfidf[j0 + k] = tfidf[k];
      sums.ratio[j0 + k] = ratio[k];
    }
  }
}

}  // namespace

CountStatistics count_statistics(const OccurrenceList& counts, const std::vector<FieldDef>& fields,
                                 int threads, Host* host) {
  CountStatistics statistics;
  ContingencyResult& result = statistics.result;
  const size_t words = std::min(fields.size(), static_cast<size_t>(counts.words()));
  const int64_t rows = counts.titles();

  // The first pass of the tables: column sums, document frequencies, margins, grand total.
  std::vector<ColumnFigures> columns(words);
  std::vector<double> first_margins;  // the margins in the order the titles first show them
  double grand_total = 0;
  std::vector<NonzeroCell> found;
  const auto cells_of = [&](const ListedTitle& t) {
    found.clear();
    for (const Occurrence& o : t.words)
      if (o.word < words) found.push_back(NonzeroCell{o.word, Number::of_integer(o.count)});
  };
  // Without a host, on another thread: a failed read of a spilled list ends the work, to be
  // done again on the store's thread.
  const bool quiet = host == nullptr;
  {
    OccurrenceList::Reader reader = counts.read(quiet);
    int64_t listed = 0;
    for (ListedTitle t; reader.next(t); ++listed) {
      if (host != nullptr && t.row % 4096 == 0) host->progress(kFiguresStage, t.row, rows);
      cells_of(t);
      for (const NonzeroCell& c : found) {
        ColumnFigures& column = columns[size_t(c.cell)];
        column.column_sum += c.value.as_double();
        ++column.documents;
      }
      const double margin = ContingencyRows::margin_of(found);
      if (std::find(first_margins.begin(), first_margins.end(), margin) == first_margins.end() &&
          first_margins.size() < 64)
        first_margins.push_back(margin);
      grand_total += margin;
      if (margin == 0) ++result.empty_rows;
    }
    if (reader.failed()) {
      statistics.failed = true;
      return statistics;
    }
    // Titles the list does not give back (a list read from its file) hold no word.
    result.empty_rows += rows - listed;
  }
  for (ColumnFigures& c : columns)
    if (c.documents > 0) c.idf = inverse_document_frequency(rows, c.documents);

  WordSums& sums = result.sums;
  for (size_t j = 0; j < words; ++j) sums.fields.push_back(fields[j].name);
  for (std::vector<double>* s : {&sums.frequency, &sums.chi_square, &sums.difference, &sums.tfidf, &sums.ratio})
    s->assign(words, 0.0);
  for (size_t j = 0; j < words; ++j) sums.frequency[j] = columns[j].column_sum;

  ContingencyRows cell_rows(columns, grand_total);
  // The shared cells of the margins are made now, in the order the rows would make them,
  // so that the rows can find theirs on any thread.
  for (double margin : first_margins) cell_rows.share(margin);
  std::vector<const void*> shared_ids;  // the margin cells met so far, by first use
  std::vector<SharedColumns> shared;
  TitleChunk chunk;
  const int cores = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const size_t parts = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(cores), words / 32 + 1));
  const auto sum_chunk = [&] {
    if (parts == 1) {
      add_range(chunk, shared, 0, words, sums);
    } else {
      std::vector<std::thread> workers;
      // Ranges of whole tiles, so that no two threads write one cache line of a sum.
      const size_t tiles = (words + kTile - 1) / kTile;
      for (size_t p = 0; p < parts; ++p) {
        const size_t from = std::min(words, tiles * p / parts * kTile);
        const size_t to = std::min(words, tiles * (p + 1) / parts * kTile);
        workers.emplace_back([&, from, to] { add_range(chunk, shared, from, to, sums); });
      }
      for (std::thread& w : workers) w.join();
    }
    chunk.clear();
  };

  // A chunk of titles: prepared in order here (their margins' shared cells are made at
  // first sight), encoded on all cores, their width errors raised in order, then summed.
  const size_t chunk_titles = host != nullptr ? kChunkTitlesAlone : kChunkTitles;
  std::vector<ContingencyRows::Row> pending(chunk_titles);
  size_t held = 0;
  int64_t first_recno = 1;
  const auto encode = [&cell_rows](ContingencyRows::Row& row, ContingencyRows::Scratch& scratch) {
    row.margin = ContingencyRows::margin_of(row.counts);
    cell_rows.find_shared(row);
    cell_rows.encode_sums(row, scratch);
  };
  const auto encode_pending = [&] {
    const size_t slices = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(cores), held / 1024 + 1));
    if (slices == 1) {
      ContingencyRows::Scratch scratch;
      for (size_t i = 0; i < held; ++i) encode(pending[i], scratch);
    } else {
      std::vector<std::thread> workers;
      for (size_t p = 0; p < slices; ++p) {
        workers.emplace_back([&, p] {
          ContingencyRows::Scratch scratch;
          for (size_t i = held * p / slices; i < held * (p + 1) / slices; ++i)
            encode(pending[i], scratch);
        });
      }
      for (std::thread& w : workers) w.join();
    }
    for (size_t i = 0; i < held; ++i) {
      ContingencyRows::Row& row = pending[i];
      const int64_t recno = first_recno + static_cast<int64_t>(i);
      for (int cell : row.wide) statistics.wide.push_back({cell, recno});
      int shared_index = -1;
      if (row.shared != nullptr) {
        auto at = std::find(shared_ids.begin(), shared_ids.end(), static_cast<const void*>(row.shared));
        if (at == shared_ids.end()) {
          shared_ids.push_back(row.shared);
          SharedColumns columns_of_margin;
          for (const ContingencyRows::CellSums& c : cell_rows.shared_cells(row)) {
            columns_of_margin.chi_square.push_back(c.chi_square);
            columns_of_margin.difference.push_back(c.difference);
          }
          shared.push_back(std::move(columns_of_margin));
          at = shared_ids.end() - 1;
        }
        shared_index = static_cast<int>(at - shared_ids.begin());
      }
      const std::vector<ContingencyRows::CellSums>& own = row.shared != nullptr ? row.counted : row.cells;
      chunk.shared.push_back(shared_index);
      chunk.cells.insert(chunk.cells.end(), own.begin(), own.end());
      chunk.ends.push_back(chunk.cells.size());
    }
    first_recno += static_cast<int64_t>(held);
    held = 0;
    sum_chunk();
  };
  OccurrenceList::Reader reader = counts.read(quiet);
  int64_t next_row = 0;
  // A title the list leaves out holds no word: its cells are those of margin 0.
  const auto add_title = [&](int64_t recno) {
    pending[held++].counts = found;
    if (held == chunk_titles) {
      if (host != nullptr) {
        host->poll_cancel();
        host->progress(kSumsStage, recno, rows);
      }
      encode_pending();
    }
  };
  for (ListedTitle t; reader.next(t);) {
    found.clear();
    while (next_row < t.row) add_title(++next_row);
    cells_of(t);
    add_title(++next_row);
  }
  if (reader.failed()) {
    statistics.failed = true;
    return statistics;
  }
  found.clear();
  while (next_row < rows) add_title(++next_row);
  encode_pending();
  return statistics;
}

ContingencyResult contingency_sums_of_counts(Store& store, const OccurrenceList& counts,
                                             const std::vector<FieldDef>& fields, int threads) {
  CountStatistics statistics = count_statistics(counts, fields, threads, &store.host());
  raise_width_errors(store.host(), statistics, fields);
  return std::move(statistics.result);
}

void raise_width_errors(Host& host, const CountStatistics& statistics,
                        const std::vector<FieldDef>& fields) {
  for (const auto& [cell, recno] : statistics.wide) {
    const std::string field = size_t(cell) < fields.size() ? fields[size_t(cell)].name
                                                           : std::string(catalogue::kRowMarginField);
    host.raise(data_width_error(field, "chi-square tables", recno));
  }
}

}  // namespace hl
