// The similarity pass in its steps: result tables, copy with the norm row, column sums
// and ratios, bounds, co-occurrences, cosines, means. The copy is read once: every sum the
// pass needs is gathered in that one walk over its rows (PairSums), so the co-occurrences
// cost the pairs of words within each title instead of k(k-1) walks over the table.
#include "similarity/similarity_pass.h"

#include <cstdint>
#include <vector>

#include "platform/base/trace.h"
#include "platform/store/field_io.h"
#include "similarity/cell_row.h"
#include "similarity/pair_sums.h"
#include "similarity/ratio_tracking.h"
#include "similarity/result_tables.h"
#include "similarity/row_cells.h"
#include "similarity/stop_screen.h"
#include "values/field_parse.h"

namespace hl {

namespace {

constexpr int kDecimalsOfThePass = 6;
constexpr int kDataSlot = 1;
constexpr int kCopySlot = 2;
constexpr int kCooccSlot = 3;
constexpr int kCosineSlot = 4;

const Number kZero = Number::of_integer(0);
const Number kOne = Number::of_integer(1);

bool is_zero(const Number& n) { return compare(n, kZero) == 0; }

template <typename Value>
class Pass {
 public:
  Pass(Store& store, Console& console, const SimilarityTables& tables, Table& copy,
       const RowCells& cells, int64_t rows)
      : store_(store), console_(console), tables_(tables), copy_(copy), cells_(cells),
        n_(rows), k_(cells.field_count()), sums_(k_) {}

  PassResult run() {
    sum_rows();
    if (!column_ratios()) return stop();
    PassResult result;
    const Number n = Number::of_integer(n_);
    result.upper_bound = divide(multiply(track_.H1, track_.H2), n);
    result.lower_bound = divide(multiply(track_.H4, track_.H5), n);
    read_norm_values();
    store_cooccurrences();
    cosines(result);
    store_.close_all();
    return result;
  }

 private:
  // Every row of the copy but the norm row, once.
  void sum_rows() {
    std::vector<NonzeroCell> nonzero;
    for (copy_.go_to(1); copy_.recno() <= n_; copy_.skip()) {
      cells_.find_nonzero(cells_.cells(copy_), nonzero);
      sums_.add_row(nonzero);
    }
  }

  // Column ratios in field order, the tracking of the largest and smallest, and the norm
  // row. False at the first column whose sum of squares is 0.
  bool column_ratios() {
    for (int j = 1; j <= k_; ++j) {
      const Number s = sums_.sum(j - 1);  // the norm row's cell is still blank: 0
      const Number q = sums_.sum_of_squares(j - 1);
      if (is_zero(q)) {
        stopped_at_ = j;
        return false;
      }
      track_.add(j, divide(s, square_root(q)));
      copy_.go_to(n_ + 1);
      store_number(copy_, j, q);
    }
    return true;
  }

  PassResult stop() {
    const std::string field = copy_.field_name(stopped_at_);
    store_.close_all();
    show_zero_column_stop(console_, field, tables_.clear_after_stop);
    store_.close_all();
    PassResult result;
    result.stopped = true;
    return result;
  }

  // The norm row as stored, in the copy's format (asterisks read 0).
  void read_norm_values() {
    copy_.go_to(n_ + 1);
    norms_.clear();
    for (int j = 1; j <= k_; ++j) norms_.push_back(read_number(copy_, j));
  }

  int result_columns(const Table& table) const {
    return table.field_count() < k_ ? table.field_count() : k_;
  }

  // Row c1 holds the co-occurrence with every other word; the diagonal stays blank.
  void store_cooccurrences() {
    Table* table = store_.open(kCooccSlot, tables_.coocc);
    if (table == nullptr) return;  // given up on the error screen
    Table& coocc = *table;
    CellRow row(coocc);
    const int k = result_columns(coocc);
    std::vector<char> fits(static_cast<size_t>(coocc.field_count()), 1);
    for (int c1 = 0; c1 < k; ++c1) {
      console_.poll_cancel();
      coocc.go_to(c1 + 1);
      for (int c2 = 0; c2 < k; ++c2) {
        if (c2 == c1) {
          row.blank(c2);
          fits[static_cast<size_t>(c2)] = 1;
          continue;
        }
        fits[static_cast<size_t>(c2)] = row.set(c2, PairSums<Value>::number_of(sums_.product(c1, c2)));
      }
      put_cells(coocc, row, fits);
    }
    store_.close(kCooccSlot);
  }

  // The co-occurrence of (c1, c2) as its cell stores it.
  Number stored_cooccurrence(CellRow& scratch, int c1, int c2) const {
    const Value v = sums_.product(c1, c2);
    if (v == 0) return kZero;
    if (!scratch.set(c2, PairSums<Value>::number_of(v))) return kZero;  // asterisks read 0
    if constexpr (std::is_same_v<Value, int64_t>) {
      if (scratch.decimals(c2) == 0) return Number::of_integer(v);
    }
    return parse_number(scratch.cell(c2), scratch.width(c2), scratch.decimals(c2));
  }

  void cosines(PassResult& result) {
    Table* coocc = store_.open(kCooccSlot, tables_.coocc);
    Table* table = store_.open(kCosineSlot, tables_.cosine);
    if (coocc == nullptr || table == nullptr) return;  // given up on the error screen
    CellRow coocc_cells(*coocc);
    const int coocc_k = result_columns(*coocc);
    store_.close(kCooccSlot);
    Table& cosine = *table;
    CellRow row(cosine);
    const int k = result_columns(cosine);
    std::vector<char> fits(static_cast<size_t>(cosine.field_count()), 1);
    Number VMEAN = kZero, VMEAN2 = kZero, VMEANCOUNT = kZero;
    for (int c1 = 0; c1 < k; ++c1) {
      console_.poll_cancel();
      cosine.go_to(c1 + 1);
      const Number& VM1 = norms_[static_cast<size_t>(c1)];
      for (int c2 = 0; c2 < k; ++c2) {
        const Number& VM2 = norms_[static_cast<size_t>(c2)];
        const Number H2A = c1 == c2 || c1 >= coocc_k || c2 >= coocc_k
                               ? kZero
                               : stored_cooccurrence(coocc_cells, c1, c2);
        Number H3 = kZero;
        if (!is_zero(H2A) && compare(VM1, kZero) > 0 && compare(VM2, kZero) > 0) {
          H3 = divide(H2A, square_root(multiply(VM1, VM2)));
          VMEAN = add(VMEAN, H3);
          if (compare(H3, kZero) > 0) {
            VMEAN2 = add(VMEAN2, H3);
            VMEANCOUNT = add(VMEANCOUNT, kOne);
          }
        }
        // A co-occurrence of 0 gives the cosine 0, which adds nothing to the sums.
        fits[static_cast<size_t>(c2)] = row.set(c2, c1 == c2 ? kZero : H3);
      }
      put_cells(cosine, row, fits);
    }
    store_.close(kCosineSlot);
    const Number pairs = multiply(Number::of_integer(k_), Number::of_integer(k_ - 1));
    result.mean_cosine = divide(VMEAN, pairs);
    result.mean_positive_cosine = divide(VMEAN2, VMEANCOUNT);
  }

  Store& store_;
  Console& console_;
  const SimilarityTables& tables_;
  Table& copy_;
  const RowCells& cells_;
  const int64_t n_;
  const int k_;
  PairSums<Value> sums_;
  RatioTracking track_;
  std::vector<Number> norms_;
  int stopped_at_ = 0;
};

}  // namespace

PassResult run_similarity_pass(Store& store, Console& console, const SimilarityTables& tables) {
  HL_ROUTINE("SIMILAR");
  create_result_tables(store, tables);
  set_decimals_setting(kDecimalsOfThePass);

  // A data table given up on the error screen ends the pass as a stop.
  PassResult given_up;
  given_up.stopped = true;
  Table* data = store.open(kDataSlot, tables.data_table);
  if (data == nullptr) return given_up;
  if (data->field_count() == 0) {
    // No word variables: nothing to copy, no column, no pair.
    store.close_all();
    return PassResult{};
  }
  data->copy_to(tables.copy);
  store.close(kDataSlot);

  Table* copy = store.open(kCopySlot, tables.copy);
  if (copy == nullptr) return given_up;
  const int64_t n = copy->row_count();
  copy->append_blank();  // the norm row
  const RowCells cells(*copy);
  if (cells.all_integer()) return Pass<int64_t>(store, console, tables, *copy, cells, n).run();
  return Pass<double>(store, console, tables, *copy, cells, n).run();
}

}  // namespace hl
