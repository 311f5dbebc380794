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

constexpr size_t kChunkTitles = 32768;
constexpr std::string_view kFiguresStage = "Summing the counts of the titles";
constexpr std::string_view kSumsStage = "Summing the word statistics";

// What the sums need of one title.
struct TitleCells {
  int shared = -1;  // index into the shared margin cells, or -1: every cell in `cells`
  std::vector<ContingencyRows::CellSums> cells;
};

// The shared cells of one margin, a column array per statistic.
struct SharedColumns {
  std::vector<double> chi_square, difference;
};

void add_range(const std::vector<TitleCells>& titles, const std::vector<SharedColumns>& shared,
               size_t from, size_t to, WordSums& sums) {
  double* chi = sums.chi_square.data();
  double* difference = sums.difference.data();
  double* tfidf = sums.tfidf.data();
  double* ratio = sums.ratio.data();
  for (const TitleCells& t : titles) {
    if (t.shared < 0) {
      for (const ContingencyRows::CellSums& c : t.cells) {
        if (c.field < from || c.field >= to) continue;
        chi[c.field] += c.chi_square;
        difference[c.field] += c.difference;
        tfidf[c.field] += c.tfidf;
        ratio[c.field] += c.ratio;
      }
      continue;
    }
    const double* shared_chi = shared[size_t(t.shared)].chi_square.data();
    const double* shared_difference = shared[size_t(t.shared)].difference.data();
    size_t j = from;
    const auto add_shared_up_to = [&](size_t end) {
      for (; j < end; ++j) {
        chi[j] += shared_chi[j];
        difference[j] += shared_difference[j];
      }
    };
    for (const ContingencyRows::CellSums& c : t.cells) {
      if (c.field < from) continue;
      if (c.field >= to) break;
      add_shared_up_to(c.field);
      chi[c.field] += c.chi_square;
      difference[c.field] += c.difference;
      tfidf[c.field] += c.tfidf;
      ratio[c.field] += c.ratio;
      j = c.field + 1;
    }
    add_shared_up_to(to);
  }
}

}  // namespace

ContingencyResult contingency_sums_of_counts(Store& store, const OccurrenceList& counts,
                                             const std::vector<FieldDef>& fields, int threads) {
  ContingencyResult result;
  const size_t words = std::min(fields.size(), static_cast<size_t>(counts.words()));
  Host& host = store.host();
  const int64_t rows = counts.titles();

  // The first pass of the tables: column sums, document frequencies, margins, grand total.
  std::vector<ColumnFigures> columns(words);
  double grand_total = 0;
  std::vector<NonzeroCell> found;
  const auto cells_of = [&](const ListedTitle& t) {
    found.clear();
    for (const Occurrence& o : t.words)
      if (o.word < words) found.push_back(NonzeroCell{o.word, Number::of_integer(o.count)});
  };
  {
    OccurrenceList::Reader reader = counts.read();
    int64_t listed = 0;
    for (ListedTitle t; reader.next(t); ++listed) {
      if (t.row % 4096 == 0) host.progress(kFiguresStage, t.row, rows);
      cells_of(t);
      for (const NonzeroCell& c : found) {
        ColumnFigures& column = columns[size_t(c.cell)];
        column.column_sum += c.value.as_double();
        ++column.documents;
      }
      const double margin = ContingencyRows::margin_of(found);
      grand_total += margin;
      if (margin == 0) ++result.empty_rows;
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
  std::vector<const void*> shared_ids;  // the margin cells met so far, by first use
  std::vector<SharedColumns> shared;
  std::vector<TitleCells> chunk;
  const int cores = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const size_t parts = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(cores), words / 64 + 1));
  const auto sum_chunk = [&] {
    if (parts == 1) {
      add_range(chunk, shared, 0, words, sums);
    } else {
      std::vector<std::thread> workers;
      for (size_t p = 0; p < parts; ++p) {
        const size_t from = words * p / parts, to = words * (p + 1) / parts;
        workers.emplace_back([&, from, to] { add_range(chunk, shared, from, to, sums); });
      }
      for (std::thread& w : workers) w.join();
    }
    chunk.clear();
  };

  ContingencyRows::Row row;
  OccurrenceList::Reader reader = counts.read();
  int64_t next_row = 0;
  // A title the list leaves out holds no word: its cells are those of margin 0.
  const auto add_title = [&](int64_t recno) {
    row.counts = found;
    cell_rows.prepare(row);
    cell_rows.encode_sums(row);
    for (int cell : row.wide) {
      const std::string field =
          size_t(cell) < words ? fields[size_t(cell)].name : std::string(catalogue::kRowMarginField);
      host.raise(data_width_error(field, "chi-square tables", recno));
    }
    TitleCells t;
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
      t.shared = static_cast<int>(at - shared_ids.begin());
      t.cells = std::move(row.counted);
    } else {
      t.cells = std::move(row.cells);
    }
    chunk.push_back(std::move(t));
    if (chunk.size() == kChunkTitles) {
      host.poll_cancel();
      host.progress(kSumsStage, recno, rows);
      sum_chunk();
    }
  };
  for (ListedTitle t; reader.next(t);) {
    found.clear();
    while (next_row < t.row) add_title(++next_row);
    cells_of(t);
    add_title(++next_row);
  }
  found.clear();
  while (next_row < rows) add_title(++next_row);
  sum_chunk();
  return result;
}

}  // namespace hl
