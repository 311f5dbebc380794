/*
 * Builds a WordNetwork in memory from the store's tables. The word rows come first, because their
 * number k sizes both square matrices and the frequency vector. The cosine and co-occurrence
 * tables then go through the same reader, and the frequencies come from column sums, by a fast
 * byte-level way where the table allows it and a general one otherwise. A table that can't be
 * opened leaves zeros of the right size, so the index accessors stay valid.
 */
#include "maps/word_network.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "maps/whole_column_sums.h"
#include "similarity/column_sums.h"
#include "similarity/row_cells.h"
#include "similarity/word_rows.h"
#include "values/field_parse.h"
#include "values/number_text.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kWordsSlot = 1;
// Shared by the matrix and frequency readers, so each closes its table before the next one opens
// another here.
constexpr int kTableSlot = 2;

// The k × k cells of a word-by-word table into `cells`; returns its fields' decimals. The
// tables are symmetric, so only the cells above the diagonal are read and each is put on
// both sides; the diagonal reads 0. Most cells hold the text of 0 in their field's format:
// runs of eight bytes equal to those texts are passed over, and the cells of the other
// bytes are read.
int read_square(Store& store, const std::string& name, size_t k, std::vector<double>& cells,
                int decimals_if_absent) {
  // Zeros first: cells that are skipped, or that the table lacks, need no further write.
  cells.assign(k * k, 0.0);
  Table* table = store.open(kTableSlot, name);
  if (table == nullptr) return decimals_if_absent;
  const RowCells layout(*table);
  // Fields beyond the k words are ignored, since they would fall outside the matrix.
  const size_t fields = std::min(k, static_cast<size_t>(layout.field_count()));
  const int decimals = fields > 0 ? layout.decimals(0) : decimals_if_absent;
  std::string zeros;
  std::vector<size_t> field_at, ends;
  for (size_t j = 0; j < fields; ++j) {
    const int f = static_cast<int>(j);
    const size_t width = static_cast<size_t>(layout.width(f));
    const size_t start = zeros.size();
    zeros.resize(start + width);
    // Two fields of width 3 without decimals give zeros "  0  0", field_at 0 0 0 1 1 1 and ends 3,
    // 6.
    format_integer(0, layout.width(f), layout.decimals(f), zeros.data() + start);
    field_at.insert(field_at.end(), width, j);
    ends.push_back(zeros.size());
  }
  const size_t width = zeros.size();
  size_t row = 0;
  // The last row has nothing right of the diagonal, hence row + 1.
  for (table->go_top(); !table->eof() && row + 1 < fields; table->skip(), ++row) {
    const char* bytes = layout.cells(*table).data();
    // ends[row] is the first byte after the diagonal cell.
    for (size_t i = ends[row]; i < width;) {
      if (i + 8 <= width && std::memcmp(bytes + i, zeros.data() + i, 8) == 0) {
        i += 8;
        continue;
      }
      // A jump of eight can land inside a cell, so the cell is read from its own start. With width
      // 5, a jump from 5 to 13 lands in field 2, which is read from byte 10.
      const size_t j = field_at[i];
      const int f = static_cast<int>(j);
      const size_t start = ends[j] - static_cast<size_t>(layout.width(f));
      const double value =
          parse_value(std::string_view(bytes + start, ends[j] - start), layout.decimals(f));
      if (value != 0) cells[row * k + j] = cells[j * k + row] = value;
      i = ends[j];
    }
  }
  store.close(kTableSlot);
  return decimals;
}

std::vector<double> column_frequencies(Store& store, const std::string& name, size_t k) {
  std::vector<double> frequency(k, 0.0);
  Table* table = store.open(kTableSlot, name);
  if (table == nullptr) return frequency;
  // No value here means the cells need the general reading below, which also copes with decimals
  // and signs.
  if (const std::optional<std::vector<int64_t>> counts = whole_column_sums(*table)) {
    for (size_t j = 0; j < k && j < counts->size(); ++j) frequency[j] = static_cast<double>((*counts)[j]);
  } else {
    const std::vector<Number> sums = column_sums(*table, table->row_count());
    for (size_t j = 0; j < k && j < sums.size(); ++j) frequency[j] = sums[j].as_double();
  }
  store.close(kTableSlot);
  return frequency;
}

}  // namespace

WordNetwork load_words_and_cosines(Store& store, const std::string& cosine_table) {
  WordNetwork network;
  for (const WordRow& row : read_word_rows(store, kWordsSlot)) {
    network.words.emplace_back(trim(row.word));
    network.labels.push_back(display_label(row.word));
    network.varnames.emplace_back(trim(row.varname));
  }
  const size_t k = network.size();
  // The default decimals go in as the fallback, so they survive when the table is absent.
  network.cosine_decimals = read_square(store, cosine_table, k, network.cosine, network.cosine_decimals);
  network.frequency.assign(k, 0.0);
  return network;
}

// Needs the words loaded already, as their number sets the matrix size.
void load_cooccurrences(Store& store, const std::string& coocc_table, WordNetwork& network) {
  network.coocc_decimals = read_square(store, coocc_table, network.size(), network.coocc, network.coocc_decimals);
}

std::vector<double> load_frequencies(Store& store, const std::string& frequency_table, size_t k) {
  return column_frequencies(store, frequency_table, k);
}

WordNetwork load_network(Store& store, const std::string& cosine_table,
                         const std::string& coocc_table, const std::string& frequency_table) {
  WordNetwork network = load_words_and_cosines(store, cosine_table);
  load_cooccurrences(store, coocc_table, network);
  network.frequency = load_frequencies(store, frequency_table, network.size());
  return network;
}

}  // namespace hl
