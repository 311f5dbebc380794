#include "maps/word_network.h"

#include "similarity/column_sums.h"
#include "similarity/row_cells.h"
#include "similarity/word_rows.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kWordsSlot = 1;
constexpr int kTableSlot = 2;

// The k × k cells of a word-by-word table into `cells`; returns its fields' decimals.
int read_square(Store& store, const std::string& name, size_t k, std::vector<double>& cells,
                int decimals_if_absent) {
  cells.assign(k * k, 0.0);
  Table* table = store.open(kTableSlot, name);
  if (table == nullptr) return decimals_if_absent;
  const RowCells layout(*table);
  const int decimals = layout.field_count() > 0 ? layout.decimals(0) : decimals_if_absent;
  std::vector<NonzeroCell> nonzero;
  size_t row = 0;
  for (table->go_top(); !table->eof() && row < k; table->skip(), ++row) {
    layout.find_nonzero(layout.cells(*table), nonzero);
    for (const NonzeroCell& c : nonzero) {
      if (static_cast<size_t>(c.field) < k) cells[row * k + static_cast<size_t>(c.field)] = c.value.as_double();
    }
  }
  store.close(kTableSlot);
  return decimals;
}

std::vector<double> column_frequencies(Store& store, const std::string& name, size_t k) {
  std::vector<double> frequency(k, 0.0);
  Table* table = store.open(kTableSlot, name);
  if (table == nullptr) return frequency;
  const std::vector<Number> sums = column_sums(*table, table->row_count());
  for (size_t j = 0; j < k && j < sums.size(); ++j) frequency[j] = sums[j].as_double();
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
