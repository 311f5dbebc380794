#include "maps/word_network.h"

#include <algorithm>
#include <optional>

#include "maps/whole_column_sums.h"
#include "similarity/column_sums.h"
#include "similarity/row_cells.h"
#include "similarity/word_rows.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kWordsSlot = 1;
constexpr int kTableSlot = 2;

// The k × k cells of a word-by-word table into `cells`; returns its fields' decimals. The
// tables are symmetric, so only the cells above the diagonal are read and each is put on
// both sides; the diagonal reads 0.
int read_square(Store& store, const std::string& name, size_t k, std::vector<double>& cells,
                int decimals_if_absent) {
  cells.assign(k * k, 0.0);
  Table* table = store.open(kTableSlot, name);
  if (table == nullptr) return decimals_if_absent;
  const RowCells layout(*table);
  const size_t fields = std::min(k, static_cast<size_t>(layout.field_count()));
  const int decimals = fields > 0 ? layout.decimals(0) : decimals_if_absent;
  // Most cells read 0: only the others are parsed.
  std::vector<NonzeroCell> nonzero;
  size_t row = 0;
  for (table->go_top(); !table->eof() && row < k; table->skip(), ++row) {
    layout.find_nonzero(layout.cells(*table), nonzero);
    for (const NonzeroCell& cell : nonzero) {
      const auto j = static_cast<size_t>(cell.field);
      if (j > row && j < fields) cells[row * k + j] = cell.value.as_double();
    }
  }
  store.close(kTableSlot);
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) cells[j * k + i] = cells[i * k + j];
  return decimals;
}

std::vector<double> column_frequencies(Store& store, const std::string& name, size_t k) {
  std::vector<double> frequency(k, 0.0);
  Table* table = store.open(kTableSlot, name);
  if (table == nullptr) return frequency;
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

WordNetwork load_network(Store& store, const std::string& cosine_table,
                         const std::string& coocc_table, const std::string& frequency_table) {
  WordNetwork network;
  for (const WordRow& row : read_word_rows(store, kWordsSlot)) {
    network.words.emplace_back(trim(row.word));
    network.labels.push_back(display_label(row.word));
    network.varnames.emplace_back(trim(row.varname));
  }
  const size_t k = network.size();
  network.cosine_decimals = read_square(store, cosine_table, k, network.cosine, network.cosine_decimals);
  network.coocc_decimals = read_square(store, coocc_table, k, network.coocc, network.coocc_decimals);
  network.frequency = column_frequencies(store, frequency_table, k);
  return network;
}

}  // namespace hl
